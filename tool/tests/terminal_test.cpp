// A person at a terminal: the password prompt and the progress bar.
#include <gtest/gtest.h>

#include <random>

#include "scratch_folder.h"
#include "tool_process.h"

namespace {

class Terminal : public testing::Test {
protected:
    void SetUp() override { WriteFile(folder / "plain", "typed at a terminal\n"); }

    std::string EncryptedWith(const std::string& password)
    {
        const ToolResult result
            = RunTool({{"encrypt", "--pass", "pass:" + password, folder / "plain", folder / "reference"}});
        EXPECT_EQ(result.status, 0) << result.standardError;
        return ReadFile(folder / "reference");
    }

    ScratchFolder folder;
};

TEST_F(Terminal, EncryptionAsksTwiceWithoutEcho)
{
    const TerminalResult result = RunToolOnTerminal({"encrypt", "plain", "cipher"},
        {{"Enter password: ", "typed secret"}, {"Verify password: ", "typed secret"}}, folder.Path());
    ASSERT_EQ(result.status, 0) << result.screen;
    EXPECT_TRUE(result.echoWasOffAtEveryPrompt);
    EXPECT_EQ(result.screen.find("typed secret"), std::string::npos) << result.screen;
    EXPECT_EQ(ReadFile(folder / "cipher"), EncryptedWith("typed secret"));
}

TEST_F(Terminal, DifferentAnswersAreRefused)
{
    const TerminalResult result = RunToolOnTerminal({"encrypt", "plain", "cipher"},
        {{"Enter password: ", "one"}, {"Verify password: ", "two"}}, folder.Path());
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.screen.find("corvanel: the passwords do not match"), std::string::npos) << result.screen;
    EXPECT_EQ(folder.Names(), std::vector<std::string> {"plain"});
}

TEST_F(Terminal, DecryptionAsksOnce)
{
    WriteFile(folder / "cipher", EncryptedWith("typed secret"));
    const TerminalResult result
        = RunToolOnTerminal({"decrypt", "cipher", "back"}, {{"Password: ", "typed secret"}}, folder.Path());
    ASSERT_EQ(result.status, 0) << result.screen;
    EXPECT_TRUE(result.echoWasOffAtEveryPrompt);
    EXPECT_EQ(result.screen.find("Verify"), std::string::npos) << result.screen;
    EXPECT_EQ(ReadFile(folder / "back"), "typed at a terminal\n");
}

TEST_F(Terminal, TextEncryptionAsksTwiceToo)
{
    const TerminalResult result = RunToolOnTerminal({"encrypt-text", "-o", "cipher", "a text"},
        {{"Enter password: ", "pw"}, {"Verify password: ", "pw"}}, folder.Path());
    ASSERT_EQ(result.status, 0) << result.screen;
    const ToolResult reference = RunTool({{"encrypt-text", "--pass", "pass:pw", "a text"}});
    EXPECT_EQ(ReadFile(folder / "cipher"), reference.standardOutput);
}

std::string LargeContents()
{
    std::mt19937 generator(3);
    std::string contents(6u << 20, 0);
    for (char& byte : contents) byte = char(generator());
    return contents;
}

TEST_F(Terminal, LargeWorkShowsProgressAndClearsItForTheLibrarysMessage)
{
    WriteFile(folder / "large", LargeContents());
    const TerminalResult encrypted
        = RunToolOnTerminal({"encrypt", "--pass", "pass:pw", "large", "cipher"}, {}, folder.Path());
    ASSERT_EQ(encrypted.status, 0) << encrypted.screen;
    EXPECT_NE(encrypted.screen.find("%"), std::string::npos) << encrypted.screen;

    const TerminalResult failed
        = RunToolOnTerminal({"decrypt", "-v", "--pass", "pass:wrong", "cipher", "back"}, {}, folder.Path());
    EXPECT_EQ(failed.status, 1);
    const std::size_t message = failed.screen.find("corvanel: cipher: wrong password or damaged file (Error "
                                                   "80090005 during CryptDecrypt!");
    ASSERT_NE(message, std::string::npos) << failed.screen;
    // The bar's line was cleared before the message, which has its own line.
    EXPECT_EQ(failed.screen.substr(message - 4, 4), "\r\033[K") << failed.screen;
    EXPECT_FALSE(FileExists(folder / "back"));
}

TEST_F(Terminal, MigrateAsksTheOldPasswordOnceAndTheNewPassphraseTwice)
{
    WriteFile(folder / "cipher", EncryptedWith("old secret"));
    const TerminalResult result = RunToolOnTerminal({"migrate", "--work-factor", "10", "cipher"},
        {{"Password: ", "old secret"}, {"New age passphrase (Enter: the old password): ", "new secret"},
            {"Verify new age passphrase: ", "new secret"}},
        folder.Path());
    ASSERT_EQ(result.status, 0) << result.screen;
    EXPECT_TRUE(result.echoWasOffAtEveryPrompt);
    EXPECT_EQ(result.screen.find("secret"), std::string::npos) << result.screen;
    const ToolResult back = RunTool({{"decrypt", "--pass", "pass:new secret", folder / "cipher.age", "-"}});
    EXPECT_EQ(back.standardOutput, "typed at a terminal\n") << back.standardError;

    const TerminalResult kept = RunToolOnTerminal({"migrate", "--force", "--work-factor", "10", "cipher"},
        {{"Password: ", "old secret"}, {"(Enter: the old password): ", ""},
            {"Verify new age passphrase: ", ""}},
        folder.Path());
    ASSERT_EQ(kept.status, 0) << kept.screen;
    EXPECT_EQ(RunTool({{"decrypt", "--pass", "pass:old secret", folder / "cipher.age", "-"}}).standardOutput,
        "typed at a terminal\n");

    const TerminalResult differing
        = RunToolOnTerminal({"migrate", "--force", "--work-factor", "10", "cipher"},
            {{"Password: ", "old secret"}, {"(Enter: the old password): ", "one"},
                {"Verify new age passphrase: ", "two"}},
            folder.Path());
    EXPECT_EQ(differing.status, 1);
    EXPECT_NE(differing.screen.find("corvanel: the passphrases do not match"), std::string::npos)
        << differing.screen;
}

// Raw ciphertext on a terminal is noise and may hold control sequences.
TEST_F(Terminal, RawCiphertextIsRefusedUnlessForced)
{
    for (const std::vector<std::string>& arguments : {std::vector<std::string> {"encrypt", "plain", "-"},
             {"encrypt", "--to-text", "plain"}, {"encrypt-text", "a text"}}) {
        std::vector<std::string> refused = arguments;
        refused.insert(refused.begin() + 1, {"--pass", "pass:pw"});
        const TerminalResult result = RunToolOnTerminal(refused, {}, folder.Path());
        EXPECT_EQ(result.status, 1) << result.screen;
        EXPECT_NE(
            result.screen.find("corvanel: refusing to write raw ciphertext to a terminal"), std::string::npos)
            << result.screen;
        refused.insert(refused.begin() + 1, "--force");
        EXPECT_EQ(RunToolOnTerminal(refused, {}, folder.Path()).status, 0);
    }
    const TerminalResult armoured
        = RunToolOnTerminal({"encrypt", "--armor", "--pass", "pass:pw", "plain", "-"}, {}, folder.Path());
    EXPECT_EQ(armoured.status, 0) << armoured.screen;
}

} // namespace
