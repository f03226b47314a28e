// encrypt and decrypt on files: file to file, and file to a text on stdout.
#include <gtest/gtest.h>

#include "known_answers.h"
#include "scratch_folder.h"
#include "seeded_bytes.h"
#include "tool_process.h"

namespace {

TEST(FileForms, FileEncryptionGivesTheProviderCiphertext)
{
    const std::vector<KnownAnswer> answers = LoadKnownAnswers();
    ASSERT_GE(answers.size(), 10u);
    for (const KnownAnswer& answer : answers) {
        ScratchFolder folder;
        WriteFile(folder / "plain", answer.plaintext);
        const ToolResult encrypted = RunTool({{"encrypt", "--allow-empty-password", "--pass",
            "pass:" + answer.password, folder / "plain", folder / "cipher"}});
        ASSERT_EQ(encrypted.status, 0) << encrypted.standardError;
        EXPECT_EQ(ReadFile(folder / "cipher"), answer.ciphertext);
        EXPECT_EQ(encrypted.standardOutput + encrypted.standardError, "");

        const ToolResult decrypted
            = RunTool({{"decrypt", "--pass", "pass:" + answer.password, folder / "cipher", folder / "back"}});
        ASSERT_EQ(decrypted.status, 0) << decrypted.standardError;
        EXPECT_EQ(ReadFile(folder / "back"), answer.plaintext);
    }
}

TEST(FileForms, EncryptionToTextGivesTheProviderCiphertextInHex)
{
    for (const KnownAnswer& answer : LoadKnownAnswers()) {
        if (answer.ciphertext.find('\0') != std::string::npos) continue;
        ScratchFolder folder;
        WriteFile(folder / "plain", answer.plaintext);
        const ToolResult result = RunTool({{"encrypt", "--to-text", "--hex", "--allow-empty-password",
            "--pass", "pass:" + answer.password, folder / "plain"}});
        ASSERT_EQ(result.status, 0) << result.standardError;
        EXPECT_EQ(result.standardOutput, ToHex(answer.ciphertext) + "\n");
    }
}

TEST(FileForms, EncryptionToTextInBase64PadsAsTheStandardSays)
{
    // Known ciphertexts of the password "secret" with one and two padding
    // characters.
    const struct {
        std::string plaintextHex, base64;
    } cases[] = {{"5f074fec5bfb50", "CqopB7WUa1w=\n"}, {"a2b360a94c52a7b3", "Zuc5HlO8+zLvWv9TS519Dg==\n"}};
    for (const auto& each : cases) {
        ScratchFolder folder;
        WriteFile(folder / "plain", FromHex(each.plaintextHex));
        const ToolResult result
            = RunTool({{"encrypt", "--to-text", "--base64", "--pass", "pass:secret", folder / "plain"}});
        ASSERT_EQ(result.status, 0) << result.standardError;
        EXPECT_EQ(result.standardOutput, each.base64);
    }
}

TEST(FileForms, RawTextOfAFileDecryptsBackToItsText)
{
    ScratchFolder folder;
    WriteFile(folder / "plain", FromHex("5f074fec5bfb50"));
    const ToolResult encrypted
        = RunTool({{"encrypt", "--to-text", "--pass", "pass:secret", folder / "plain"}});
    ASSERT_EQ(encrypted.status, 0) << encrypted.standardError;
    EXPECT_EQ(encrypted.standardOutput, FromHex("0aaa2907b5946b5c"));

    WriteFile(folder / "cipher", encrypted.standardOutput);
    const ToolResult decrypted
        = RunTool({{"decrypt", "--to-text", "--pass", "pass:secret", folder / "cipher"}});
    ASSERT_EQ(decrypted.status, 0) << decrypted.standardError;
    EXPECT_EQ(decrypted.standardOutput, FromHex("5f074fec5bfb50"));
}

TEST(FileForms, DecryptionToTextOfALargeFileGivesItsText)
{
    ScratchFolder folder;
    std::string text = RandomBytes(300000, 7);
    for (char& byte : text) byte = char('a' + (unsigned char)byte % 26);
    WriteFile(folder / "plain", text);
    ASSERT_EQ(RunTool({{"encrypt", "--pass", "pass:pw", folder / "plain", folder / "cipher"}}).status, 0);
    const ToolResult decrypted = RunTool({{"decrypt", "--to-text", "--pass", "pass:pw", folder / "cipher"}});
    ASSERT_EQ(decrypted.status, 0) << decrypted.standardError;
    EXPECT_EQ(decrypted.standardOutput, text);
}

// Several MiB: enough for a progress bar, which must not show off a terminal.
TEST(FileForms, LargeFileRoundTripsSilentlyOffATerminal)
{
    ScratchFolder folder;
    const std::string contents = RandomBytes(6u << 20, 11);
    WriteFile(folder / "plain", contents);
    const ToolResult encrypted
        = RunTool({{"encrypt", "--pass", "pass:pw", folder / "plain", folder / "cipher"}});
    ASSERT_EQ(encrypted.status, 0) << encrypted.standardError;
    EXPECT_EQ(encrypted.standardError, "");
    EXPECT_EQ(ReadFile(folder / "cipher").size(), contents.size() + 8);
    const ToolResult decrypted
        = RunTool({{"decrypt", "--pass", "pass:pw", folder / "cipher", folder / "back"}});
    ASSERT_EQ(decrypted.status, 0) << decrypted.standardError;
    EXPECT_EQ(decrypted.standardError, "");
    EXPECT_TRUE(ReadFile(folder / "back") == contents);
}

} // namespace
