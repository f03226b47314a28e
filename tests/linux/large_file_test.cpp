// Files past 2 GiB, which a 32-bit build reaches only with 64-bit file
// offsets: without them the source's size does not fit its status, which
// fails to be read (and a 32-bit kernel refuses the open). A sparse file of
// that size costs no disk; the first encryption call is made to fail, so that
// the call ends after its first chunk with that call's message, which only a
// source that opened and read can give.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>

#include "corvanel_encrypt.h"
#include "provider_seam.h"
#include "test_support.h"

namespace {

TEST(LargeFiles, SourcePastTwoGibibytesOpensAndIsRead)
{
    TempFolder folder;
    const std::string source = folder.Path("large");
    WriteFile(source, "");
    const std::int64_t size = (std::int64_t(1) << 31) + 4096;
    ASSERT_EQ(truncate(source.c_str(), off_t(size)), 0);
    std::string destination = folder.Path("cipher");
    FailProviderCall(ProviderCall::Encrypt, 0x80090020);
    EXPECT_EQ(cEncryptFile(source.c_str(), destination.data(), "pw", 0, 0), 1);
    ClearProviderFault();
    EXPECT_EQ(LastMessage(), "Error 80090020 during CryptEncrypt! 1000 Bytes Required");
    EXPECT_FALSE(FileExists(destination));
}

} // namespace
