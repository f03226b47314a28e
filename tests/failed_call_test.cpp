// What a call leaves in a destination file: on success the new file in the
// old one's place, on failure the old file byte for byte, or no file where
// there was none, and in either case no temporary beside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "corvanel_encrypt.h"
#include "test_support.h"

namespace {

constexpr const char* kPassword = "the right one";

class FailedCall : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteFile(Path("plain"), RandomBytes(5000, 31));
        std::string cipher = Path("cipher");
        ASSERT_EQ(cEncryptFile(Path("plain").c_str(), cipher.data(), kPassword, 0, 0), 0);
        std::vector<char> text(CORVANEL_ENCRYPT_TEXT_CAPACITY(5000));
        ASSERT_EQ(cEncryptText(RandomBytes(5000, 32, 1).c_str(), text.data(), kPassword, 0, 0), 0);
        cipherText_ = text.data();
        std::filesystem::create_directory(Path("folder"));
    }

    std::string Path(const std::string& name) const { return folder_.Path(name); }

    std::int32_t Run(Export run, const std::string& source, std::string destination, const char* password)
    {
        return run(source.c_str(), destination.data(), password, 0, 0);
    }

    TempFolder folder_;
    std::string cipherText_;
};

struct Failure {
    const char* what;
    Export run;
    std::string source;
    const char* password;
    std::string message;
};

TEST_F(FailedCall, LeavesAnExistingDestinationAsItWasAndNoTemporary)
{
    // Bytes that decrypt chunk by chunk, or piece by piece, into the file
    // before the final call refuses them.
    WriteFile(Path("garbage"), RandomBytes(5001, 33));
    const std::string pieceThenGarbage = cipherText_.substr(0, 56) + "x";
    const std::string noPlaceToCut = std::string(40, 'a') + std::string(16, '\xa7') + std::string(20, 'b');
    const std::string wrongPassword = "Error 80090005 during CryptDecrypt! 8 Bytes Required";
    const Failure failures[] = {
        {"wrong password", cDecryptFile, Path("cipher"), "wrong", wrongPassword},
        {"garbage", cDecryptFile, Path("garbage"), kPassword,
            "Error 80090005 during CryptDecrypt! 1 Bytes Required"},
        {"folder as source", cDecryptFile, Path("folder"), kPassword, "Error Opening the Source File!"},
        {"folder as source", cEncryptFile, Path("folder"), kPassword, "Error Opening the Source File!"},
        {"missing source", cEncryptFile, Path("missing"), kPassword, "Error Opening the Source File!"},
        {"wrong password", cDecryptTextFile, cipherText_, "wrong",
            "Error 80090005 during CryptDecrypt! 56 Bytes Required"},
        {"empty text", cDecryptTextFile, "", kPassword,
            "Error 80090005 during CryptDecrypt! 0 Bytes Required"},
        {"piece then garbage", cDecryptTextFile, pieceThenGarbage, kPassword,
            "Error 80090005 during CryptDecrypt! 1 Bytes Required"},
        {"text beginning with a marker", cEncryptTextFile, "\xa7 text", kPassword,
            "Error Text Begins with the Marker Byte A7!"},
        {"text without a place to cut", cEncryptTextFile, noPlaceToCut, kPassword,
            "Error Marker Bytes A7 Leave No Place to Cut the Text!"},
    };
    const std::string old = RandomBytes(105 * 1024, 34);
    for (const Failure& failure : failures) {
        SCOPED_TRACE(failure.what);
        WriteFile(Path("destination"), old);
        const std::vector<std::string> before = NamesIn(folder_.path());
        EXPECT_EQ(Run(failure.run, failure.source, Path("destination"), failure.password), 1);
        EXPECT_EQ(LastMessage(), failure.message);
        EXPECT_TRUE(ReadFile(Path("destination")) == old);
        EXPECT_EQ(NamesIn(folder_.path()), before);
    }
}

TEST_F(FailedCall, CreatesNoDestinationAndNoFolder)
{
    const Failure failures[] = {
        {"wrong password", cDecryptFile, Path("cipher"), "wrong",
            "Error 80090005 during CryptDecrypt! 8 Bytes Required"},
        {"text beginning with a marker", cEncryptTextFile, "\xa7 text", kPassword,
            "Error Text Begins with the Marker Byte A7!"},
        {"wrong password", cDecryptTextFile, cipherText_, "wrong",
            "Error 80090005 during CryptDecrypt! 56 Bytes Required"},
    };
    const std::vector<std::string> before = NamesIn(folder_.path());
    for (const Failure& failure : failures) {
        SCOPED_TRACE(failure.what);
        EXPECT_EQ(Run(failure.run, failure.source, Path("destination"), failure.password), 1);
        EXPECT_EQ(LastMessage(), failure.message);
        EXPECT_EQ(NamesIn(folder_.path()), before);
        // A refused text is refused before the destination is opened.
        EXPECT_EQ(Run(failure.run, failure.source, Path("missing/destination"), failure.password), 1);
        EXPECT_EQ(LastMessage(),
            failure.run == cEncryptTextFile ? failure.message : "Error Opening the Destination File!");
        EXPECT_EQ(NamesIn(folder_.path()), before);
    }
}

TEST_F(FailedCall, SuccessPutsTheSameBytesInPlaceOfAnExistingFile)
{
    const struct {
        const char* what;
        Export run;
        std::string source;
    } successes[] = {
        {"cEncryptFile", cEncryptFile, Path("plain")},
        {"cDecryptFile", cDecryptFile, Path("cipher")},
        {"cEncryptTextFile", cEncryptTextFile, "a text of its own"},
        {"cDecryptTextFile", cDecryptTextFile, cipherText_},
    };
    for (const auto& success : successes) {
        SCOPED_TRACE(success.what);
        const std::vector<std::string> before = NamesIn(folder_.path());
        ASSERT_EQ(Run(success.run, success.source, Path("new"), kPassword), 0) << LastMessage();
        WriteFile(Path("destination"), RandomBytes(105 * 1024, 35));
        ASSERT_EQ(Run(success.run, success.source, Path("destination"), kPassword), 0) << LastMessage();
        EXPECT_TRUE(ReadFile(Path("destination")) == ReadFile(Path("new")));
        std::filesystem::remove(FileSystemPath(Path("new")));
        std::filesystem::remove(FileSystemPath(Path("destination")));
        EXPECT_EQ(NamesIn(folder_.path()), before);
    }
}

} // namespace
