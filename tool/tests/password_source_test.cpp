// --pass SRC in every form, and a wrong password.
#include <gtest/gtest.h>

#include <cstdio>

#include "scratch_folder.h"
#include "tool_process.h"

namespace {

constexpr const char* kPassword = "correct horse: battery";

class PasswordSources : public testing::Test {
protected:
    void SetUp() override
    {
        WriteFile(folder / "plain", "a file to protect\n");
        const ToolResult reference = RunTool({{"encrypt", "--pass", std::string("pass:") + kPassword,
            folder / "plain", folder / "reference"}});
        ASSERT_EQ(reference.status, 0) << reference.standardError;
    }

    ScratchFolder folder;
};

// The cipher has no salt: the same password gives the same ciphertext, so
// each source must give exactly the password.
TEST_F(PasswordSources, EverySourceGivesTheSamePassword)
{
    WriteFile(folder / "two-lines", std::string(kPassword) + "\nsecond line\n");
    WriteFile(folder / "no-newline", kPassword);
    const struct {
        const char* name;
        std::string source;
        std::string standardInput, descriptor3;
    } cases[] = {
        {"env", "env:CORVANEL_TEST_PASSWORD", "", ""},
        {"file, first of two lines", "file:" + (folder / "two-lines"), "", ""},
        {"file without a newline", "file:" + (folder / "no-newline"), "", ""},
        {"fd", "fd:3", "", std::string(kPassword) + "\nrest"},
        {"stdin", "stdin", std::string(kPassword) + "\n", ""},
        {"file with CRLF line ends", "file:" + (folder / "crlf"), "", ""},
        {"fd with a CRLF line end", "fd:3", "", std::string(kPassword) + "\r\nrest"},
    };
    WriteFile(folder / "crlf", std::string(kPassword) + "\r\nsecond line\r\n");
    for (const auto& each : cases) {
        ToolRequest request {{"encrypt", "--pass", each.source, folder / "plain", folder / "cipher"}};
        request.standardInput = each.standardInput;
        request.descriptor3 = each.descriptor3;
        request.environment = {{"CORVANEL_TEST_PASSWORD", kPassword}};
        const ToolResult result = RunTool(request);
        ASSERT_EQ(result.status, 0) << each.name << ": " << result.standardError;
        EXPECT_EQ(ReadFile(folder / "cipher"), ReadFile(folder / "reference")) << each.name;
        std::remove((folder / "cipher").c_str());
    }
}

TEST_F(PasswordSources, StdinServesAsSourceWhenTheTextIsAnArgument)
{
    const ToolResult encrypted = RunTool({{"encrypt-text", "--pass", "stdin", "--hex", "text"}, "pw\n"});
    const ToolResult reference = RunTool({{"encrypt-text", "--pass", "pass:pw", "--hex", "text"}});
    ASSERT_EQ(encrypted.status, 0) << encrypted.standardError;
    EXPECT_EQ(encrypted.standardOutput, reference.standardOutput);
}

TEST_F(PasswordSources, UnavailableSourceFailsWithItsReason)
{
    const struct {
        std::string source, message;
    } cases[] = {
        {"env:CORVANEL_TEST_UNSET", "corvanel: environment variable CORVANEL_TEST_UNSET is not set\n"},
        {"file:" + (folder / "missing"),
            "corvanel: password file " + (folder / "missing") + ": no such file\n"},
        {"fd:9", "corvanel: fd:9: Bad file descriptor\n"},
    };
    for (const auto& each : cases) {
        const ToolResult result
            = RunTool({{"encrypt", "--pass", each.source, folder / "plain", folder / "cipher"}});
        EXPECT_EQ(result.status, 1) << each.source;
        EXPECT_EQ(result.standardError, each.message);
        EXPECT_FALSE(FileExists(folder / "cipher"));
    }
}

// The library's own message only where -v asks for it.
TEST_F(PasswordSources, WrongPasswordNamesTheFileAndWithVerboseGivesTheLibrarysMessage)
{
    const ToolResult plain
        = RunTool({{"decrypt", "--pass", "pass:wrong", folder / "reference", folder / "back"}});
    EXPECT_EQ(plain.status, 1);
    EXPECT_EQ(
        plain.standardError, "corvanel: " + (folder / "reference") + ": wrong password or damaged file\n");
    const ToolResult result
        = RunTool({{"decrypt", "--verbose", "--pass", "pass:wrong", folder / "reference", folder / "back"}});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.standardError,
        "corvanel: " + (folder / "reference")
            + ": wrong password or damaged file (Error 80090005 during CryptDecrypt! 24 Bytes Required)\n");
    EXPECT_FALSE(FileExists(folder / "back"));
    EXPECT_EQ(folder.Names(), (std::vector<std::string> {"plain", "reference"}));
}

// A source is read to a bound far past what a password can use: one with no
// line end within it fails at once instead of being read without end.
TEST_F(PasswordSources, SourceWithoutALineEndWithinTheBoundFails)
{
    const struct {
        std::string source, descriptor3, message;
    } cases[] = {
        {"file:/dev/zero", "", "corvanel: /dev/zero: no line end within the first 4096 bytes\n"},
        {"fd:3", std::string(5000, 'a'), "corvanel: fd:3: no line end within the first 4096 bytes\n"},
    };
    for (const auto& each : cases) {
        ToolRequest request {{"encrypt", "--pass", each.source, folder / "plain", folder / "cipher"}};
        request.descriptor3 = each.descriptor3;
        const ToolResult result = RunTool(request);
        EXPECT_EQ(result.status, 1) << each.source;
        EXPECT_EQ(result.standardError, each.message);
        EXPECT_FALSE(FileExists(folder / "cipher"));
    }
}

// Only a password's first 255 bytes ever counted: a longer one is refused
// for encrypting, where it would give a false sense of strength, unless asked
// for; decrypting takes it with a warning, for data made that way.
TEST_F(PasswordSources, PasswordOverTheBytesThatCountIsRefusedForEncryptingAndWarnedAbout)
{
    const std::string counted(255, 'p');
    const std::string longer = counted + "ignored";
    WriteFile(folder / "long", longer + "\n");
    const ToolResult refused
        = RunTool({{"encrypt", "--pass", "file:" + (folder / "long"), folder / "plain", folder / "cipher"}});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.standardError,
        "corvanel: the password is longer than 255 bytes, and only its first 255 would count "
        "(--allow-long-password encrypts with them anyway)\n");
    EXPECT_FALSE(FileExists(folder / "cipher"));

    ASSERT_EQ(
        RunTool({{"encrypt", "--pass", "pass:" + counted, folder / "plain", folder / "counted"}}).status, 0);
    const ToolResult allowed = RunTool({{"encrypt", "--allow-long-password", "--pass",
        "file:" + (folder / "long"), folder / "plain", folder / "cipher"}});
    ASSERT_EQ(allowed.status, 0) << allowed.standardError;
    EXPECT_EQ(ReadFile(folder / "cipher"), ReadFile(folder / "counted"));

    const ToolResult decrypted
        = RunTool({{"decrypt", "--pass", "pass:" + longer, folder / "cipher", folder / "back"}});
    ASSERT_EQ(decrypted.status, 0) << decrypted.standardError;
    EXPECT_EQ(decrypted.standardError,
        "corvanel: warning: the password is longer than 255 bytes; only its first 255 count\n");
    EXPECT_EQ(ReadFile(folder / "back"), ReadFile(folder / "plain"));
}

} // namespace
