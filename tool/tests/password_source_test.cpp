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
    };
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
        {"file:" + (folder / "missing"), "corvanel: " + (folder / "missing") + ": no such file\n"},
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

TEST_F(PasswordSources, WrongPasswordNamesTheFileThenGivesTheLibrarysMessage)
{
    const ToolResult result
        = RunTool({{"decrypt", "--pass", "pass:wrong", folder / "reference", folder / "back"}});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.standardError,
        "corvanel: " + (folder / "reference")
            + ": wrong password or damaged file (Error 80090005 during CryptDecrypt! 24 Bytes Required)\n");
    EXPECT_FALSE(FileExists(folder / "back"));
    EXPECT_EQ(folder.Names(), (std::vector<std::string> {"plain", "reference"}));
}

} // namespace
