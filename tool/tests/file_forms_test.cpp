// encrypt and decrypt on files: file to file, and file to a text on stdout.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

#include "scratch_folder.h"
#include "tool_process.h"

namespace {

std::string FromHex(const std::string& hex)
{
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += char(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

struct KnownAnswer {
    std::string password, plaintext, ciphertextHex;
};

// The platform provider's answers for one final encryption, which is what the
// stream format of a file is.
std::vector<KnownAnswer> KnownAnswers()
{
    std::vector<KnownAnswer> answers;
    std::ifstream file(CORVANEL_KNOWN_ANSWERS);
    for (std::string line; std::getline(file, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream columns(line);
        std::string password, plaintext, ciphertext;
        columns >> password >> plaintext >> ciphertext;
        answers.push_back({password == "-" ? "" : FromHex(password),
            plaintext == "-" ? "" : FromHex(plaintext), ciphertext});
    }
    return answers;
}

std::string SeededBytes(std::size_t count, unsigned seed)
{
    std::mt19937 generator(seed);
    std::string bytes(count, 0);
    for (char& byte : bytes) byte = char(generator());
    return bytes;
}

TEST(FileForms, FileEncryptionGivesTheProviderCiphertext)
{
    const std::vector<KnownAnswer> answers = KnownAnswers();
    ASSERT_GE(answers.size(), 10u);
    for (const KnownAnswer& answer : answers) {
        ScratchFolder folder;
        WriteFile(folder / "plain", answer.plaintext);
        const ToolResult encrypted = RunTool({{"encrypt", "--allow-empty-password", "--pass",
            "pass:" + answer.password, folder / "plain", folder / "cipher"}});
        ASSERT_EQ(encrypted.status, 0) << encrypted.standardError;
        EXPECT_EQ(ReadFile(folder / "cipher"), FromHex(answer.ciphertextHex));
        EXPECT_EQ(encrypted.standardOutput + encrypted.standardError, "");

        const ToolResult decrypted
            = RunTool({{"decrypt", "--pass", "pass:" + answer.password, folder / "cipher", folder / "back"}});
        ASSERT_EQ(decrypted.status, 0) << decrypted.standardError;
        EXPECT_EQ(ReadFile(folder / "back"), answer.plaintext);
    }
}

TEST(FileForms, EncryptionToTextGivesTheProviderCiphertextInHex)
{
    for (const KnownAnswer& answer : KnownAnswers()) {
        if (FromHex(answer.ciphertextHex).find('\0') != std::string::npos) continue;
        ScratchFolder folder;
        WriteFile(folder / "plain", answer.plaintext);
        const ToolResult result = RunTool({{"encrypt", "--to-text", "--hex", "--allow-empty-password",
            "--pass", "pass:" + answer.password, folder / "plain"}});
        ASSERT_EQ(result.status, 0) << result.standardError;
        EXPECT_EQ(result.standardOutput, answer.ciphertextHex + "\n");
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
    std::string text = SeededBytes(300000, 7);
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
    const std::string contents = SeededBytes(6u << 20, 11);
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
