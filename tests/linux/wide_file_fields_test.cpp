// Files whose size or times pass what 32-bit fields hold, which a 32-bit
// build reaches only with 64-bit file offsets and times: without them the
// source's status does not fit, fails to be read, and the source is refused
// (a 32-bit kernel refuses even the open of a file past 2 GiB). A sparse file
// costs no disk; the first encryption call is made to fail, so that the call
// ends after its first chunk with that call's message, which only a source
// that opened and read can give.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <ctime>

#include "corvanel_encrypt.h"
#include "provider_seam.h"
#include "test_support.h"

namespace {

void ExpectSourceRead(const TempFolder& folder, const std::string& source)
{
    std::string destination = folder.Path("cipher");
    FailProviderCall(ProviderCall::Encrypt, 0x80090020);
    EXPECT_EQ(cEncryptFile(source.c_str(), destination.data(), "pw", 0, 0), 1);
    ClearProviderFault();
    EXPECT_EQ(LastMessage(), "Error 80090020 during CryptEncrypt! 1000 Bytes Required");
    EXPECT_FALSE(FileExists(destination));
}

TEST(WideFileFields, SourcePastTwoGibibytesOpensAndIsRead)
{
    TempFolder folder;
    const std::string source = folder.Path("large");
    WriteFile(source, "");
    const std::int64_t size = (std::int64_t(1) << 31) + 4096;
    ASSERT_EQ(truncate(source.c_str(), off_t(size)), 0);
    ExpectSourceRead(folder, source);
}

TEST(WideFileFields, SourceModifiedPast2038OpensAndIsRead)
{
    TempFolder folder;
    const std::string source = folder.Path("later");
    WriteFile(source, std::string(3000, 'x'));
    // 2040-01-01, past the last second a 32-bit time holds.
    const timespec times[2] = {{std::time_t(2208988800), 0}, {std::time_t(2208988800), 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, source.c_str(), times, 0), 0);
    ExpectSourceRead(folder, source);
}

} // namespace
