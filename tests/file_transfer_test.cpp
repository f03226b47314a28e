// File to file: the stream format, and every failure with what it leaves.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "corvanel_encrypt.h"
#include "file_name_limit.h"
#include "test_support.h"

namespace {

class FileTransfer : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return folder_.Path(name); }

    int32_t Encrypt(const std::string& source, const std::string& destination, const std::string& password)
    {
        std::string name = destination;
        return cEncryptFile(source.c_str(), name.data(), password.c_str(), 0, 0);
    }
    int32_t Decrypt(const std::string& source, const std::string& destination, const std::string& password)
    {
        std::string name = destination;
        return cDecryptFile(source.c_str(), name.data(), password.c_str(), 0, 0);
    }

    TempFolder folder_;
};

TEST_F(FileTransfer, EncryptsAFileAsTheProviderEncryptsOneMessage)
{
    for (const KnownAnswer& answer : LoadKnownAnswers()) {
        WriteFile(Path("plain"), answer.plaintext);
        ASSERT_EQ(Encrypt(Path("plain"), Path("cipher"), answer.password), 0) << LastMessage();
        EXPECT_EQ(ToHex(ReadFile(Path("cipher"))), ToHex(answer.ciphertext)) << answer.plaintext.size();
    }
}

TEST_F(FileTransfer, RoundTripsEverySizeClassWithEveryKindOfPassword)
{
    const std::size_t sizes[]
        = {0, 1, 7, 8, 992, 993, 994, 995, 996, 997, 998, 999, 1000, 1001, 1999, 2000, 2992, 4096, 100003};
    const std::string passwords[] = {"", RandomBytes(300, 11, 1), RandomBytes(40, 12, 0x80)};
    std::uint32_t seed = 100;
    for (const std::string& password : passwords) {
        for (std::size_t size : sizes) {
            const std::string plain = RandomBytes(size, ++seed);
            WriteFile(Path("plain"), plain);
            ASSERT_EQ(Encrypt(Path("plain"), Path("cipher"), password), 0) << LastMessage();
            EXPECT_EQ(ReadFile(Path("cipher")).size(), 8 * (size / 8 + 1)) << size;
            ASSERT_EQ(Decrypt(Path("cipher"), Path("back"), password), 0) << size << ": " << LastMessage();
            EXPECT_TRUE(ReadFile(Path("back")) == plain) << size;
        }
    }
}

TEST_F(FileTransfer, OpensNamesByTheirBytes)
{
    const std::string name = Path("caf\xe9-\x80\xff");
    WriteFile(name, "bytes in the name");
    ASSERT_EQ(Encrypt(name, name + ".enc", "pw"), 0) << LastMessage();
    EXPECT_TRUE(FileExists(name + ".enc"));
}

TEST_F(FileTransfer, RefusesToWriteOverItsOwnSourceHoweverItIsNamed)
{
    const std::string plain = RandomBytes(500, 6);
    WriteFile(Path("plain"), plain);
    std::filesystem::create_hard_link(Path("plain"), Path("link"));
    for (const std::string& destination : {Path("plain"), Path("link"), Path("folder/../plain")}) {
        std::filesystem::create_directory(Path("folder"));
        EXPECT_EQ(Encrypt(Path("plain"), destination, "pw"), 1) << destination;
        EXPECT_EQ(LastMessage(), "Error Opening the Destination File!");
        EXPECT_TRUE(ReadFile(Path("plain")) == plain);
    }
}

// A name of length bytes in the test's folder, its last component at least
// 45 bytes long, every folder on the way made.
std::string NameOfLength(const std::string& folder, std::size_t length)
{
    constexpr std::size_t kComponent = 200;
    std::string name = folder;
    while (length - name.size() > kComponent + 45) {
        name += "/" + std::string(kComponent, 'd');
        std::filesystem::create_directory(FileSystemPath(name));
    }
    return name + "/" + std::string(length - name.size() - 1, 'f');
}

TEST_F(FileTransfer, TakesNamesAsLongAsThePlatformAllows)
{
    const std::string plain = NameOfLength(folder_.path(), kMaxFileNameChars);
    WriteFile(plain, "a file with a long name");
    ASSERT_EQ(Encrypt(plain, Path("cipher"), "pw"), 0) << LastMessage();
    ASSERT_EQ(Decrypt(Path("cipher"), plain, "pw"), 0) << LastMessage();
    EXPECT_EQ(ReadFile(plain), "a file with a long name");
}

TEST_F(FileTransfer, RefusesLongerNamesInsteadOfCuttingThem)
{
    // Cut to the longest name taken, the long name would open this other file.
    const std::string longName = NameOfLength(folder_.path(), kMaxFileNameChars + 45);
    const std::string cut = longName.substr(0, kMaxFileNameChars);
    WriteFile(cut, "the file the cut name designates");

    EXPECT_EQ(Encrypt(longName, Path("out"), "pw"), 1);
    EXPECT_EQ(LastMessage(), "Error Opening the Source File!");
    EXPECT_FALSE(FileExists(Path("out")));

    EXPECT_EQ(Encrypt(cut, longName, "pw"), 1);
    EXPECT_EQ(LastMessage(), "Error Opening the Destination File!");
    EXPECT_EQ(ReadFile(cut), "the file the cut name designates");
}

TEST_F(FileTransfer, FailsToDecryptWhatIsNotItsCiphertext)
{
    WriteFile(Path("plain"), "a secret message");
    ASSERT_EQ(Encrypt(Path("plain"), Path("cipher"), "right"), 0);
    WriteFile(Path("empty"), "");
    // Nine bytes that the platform's provider, asked alone, would take for a
    // ciphertext of this password.
    WriteFile(Path("nine bytes"), FromHex("44a4c4fd9a62aae6bd"));
    const struct {
        const char* what;
        std::string source;
        const char* password;
        const char* message;
    } cases[] = {
        {"wrong password", Path("cipher"), "wrong", "Error 80090005 during CryptDecrypt! 24 Bytes Required"},
        {"empty file", Path("empty"), "right", "Error 80090005 during CryptDecrypt! 0 Bytes Required"},
        {"not whole blocks", Path("plain"), "right", "Error 80090005 during CryptDecrypt! 16 Bytes Required"},
        {"nine bytes", Path("nine bytes"), "secret", "Error 80090005 during CryptDecrypt! 9 Bytes Required"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Decrypt(c.source, Path("back"), c.password), 1) << c.what;
        EXPECT_EQ(LastMessage(), c.message) << c.what;
        EXPECT_FALSE(FileExists(Path("back"))) << c.what;
    }
}

} // namespace
