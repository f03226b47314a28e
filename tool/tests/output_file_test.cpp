// What the tool does to protect files: missing inputs, existing outputs,
// --force, failures that must leave nothing behind.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "scratch_folder.h"
#include "tool_process.h"

namespace {

class OutputFiles : public testing::Test {
protected:
    void SetUp() override
    {
        WriteFile(folder / "plain", "the plaintext\n");
        ASSERT_EQ(RunTool({{"encrypt", "--pass", "pass:pw", folder / "plain", folder / "cipher"}}).status, 0);
        WriteFile(folder / "precious", "an existing file\n");
    }

    unsigned ModeOf(const std::string& name)
    {
        struct stat info { };
        stat(name.c_str(), &info);
        return unsigned(info.st_mode & 07777);
    }

    ScratchFolder folder;
};

TEST_F(OutputFiles, MissingInputIsNamed)
{
    const std::string missing = folder / "missing";
    const std::vector<std::string> forms[] = {
        {"encrypt", "--pass", "pass:pw", missing, folder / "out"},
        {"decrypt", "--pass", "pass:pw", missing, folder / "out"},
        {"encrypt", "--to-text", "--pass", "pass:pw", missing},
        {"decrypt", "--to-text", "--pass", "pass:pw", missing},
    };
    for (const auto& arguments : forms) {
        const ToolResult result = RunTool({arguments});
        EXPECT_EQ(result.status, 1) << arguments[0];
        EXPECT_EQ(result.standardError, "corvanel: " + missing + ": no such file\n");
        EXPECT_FALSE(FileExists(folder / "out"));
    }
}

// The text is sized from the input as it was read, whatever kind of file.
TEST_F(OutputFiles, TextOfAPipeIsSizedFromAllItCarried)
{
    const ToolResult piped
        = RunTool({{"decrypt", "--to-text", "--pass", "pass:pw", "/dev/stdin"}, ReadFile(folder / "cipher")});
    ASSERT_EQ(piped.status, 0) << piped.standardError;
    EXPECT_EQ(piped.standardOutput, "the plaintext\n");

    const ToolResult folderInput = RunTool({{"decrypt", "--to-text", "--pass", "pass:pw", folder.Path()}});
    EXPECT_EQ(folderInput.status, 1);
    EXPECT_EQ(folderInput.standardError, "corvanel: " + folder.Path() + ": is a directory\n");
}

TEST_F(OutputFiles, ExistingOutputIsKeptWithoutForce)
{
    const std::vector<std::string> forms[] = {
        {"encrypt", "--pass", "pass:pw", folder / "plain", folder / "precious"},
        {"decrypt", "--pass", "pass:pw", folder / "cipher", folder / "precious"},
        {"encrypt-text", "--pass", "pass:pw", "-o", folder / "precious", "text"},
    };
    for (const auto& arguments : forms) {
        const ToolResult result = RunTool({arguments});
        EXPECT_EQ(result.status, 1) << arguments[0];
        EXPECT_EQ(result.standardError,
            "corvanel: " + (folder / "precious") + ": exists (use --force to replace it)\n");
        EXPECT_EQ(ReadFile(folder / "precious"), "an existing file\n");
    }
    EXPECT_EQ(folder.Names(), (std::vector<std::string> {"cipher", "plain", "precious"}));
}

TEST_F(OutputFiles, ForceReplacesAndKeepsTheFilesMode)
{
    chmod((folder / "precious").c_str(), 0640);
    const ToolResult result
        = RunTool({{"decrypt", "--force", "--pass", "pass:pw", folder / "cipher", folder / "precious"}});
    ASSERT_EQ(result.status, 0) << result.standardError;
    EXPECT_EQ(ReadFile(folder / "precious"), "the plaintext\n");
    EXPECT_EQ(ModeOf(folder / "precious"), 0640u);
    EXPECT_EQ(folder.Names(), (std::vector<std::string> {"cipher", "plain", "precious"}));
}

TEST_F(OutputFiles, NewOutputGetsTheModeOfAPlainCreation)
{
    const mode_t mask = umask(022);
    const ToolResult result = RunTool({{"decrypt", "--pass", "pass:pw", folder / "cipher", folder / "new"}});
    umask(mask);
    ASSERT_EQ(result.status, 0) << result.standardError;
    EXPECT_EQ(ModeOf(folder / "new"), 0644u);
}

TEST_F(OutputFiles, FailedRunLeavesTheOldFileAndNoTemporary)
{
    const ToolResult replacing
        = RunTool({{"decrypt", "--force", "--pass", "pass:wrong", folder / "cipher", folder / "precious"}});
    EXPECT_EQ(replacing.status, 1);
    EXPECT_NE(replacing.standardError.find("wrong password or damaged file"), std::string::npos)
        << replacing.standardError;
    EXPECT_EQ(ReadFile(folder / "precious"), "an existing file\n");

    const ToolResult creating
        = RunTool({{"decrypt", "--pass", "pass:wrong", folder / "cipher", folder / "new"}});
    EXPECT_EQ(creating.status, 1);
    EXPECT_EQ(folder.Names(), (std::vector<std::string> {"cipher", "plain", "precious"}));
}

// The library cannot see that a temporary file stands for its source: the
// tool compares the files themselves, however they are named.
TEST_F(OutputFiles, InputAsOutputIsRefusedEvenWithForce)
{
    ASSERT_EQ(link((folder / "plain").c_str(), (folder / "hard-link").c_str()), 0);
    for (const std::string& output : {folder / "plain", folder.Path() + "/./plain", folder / "hard-link"}) {
        const ToolResult result
            = RunTool({{"encrypt", "--force", "--pass", "pass:pw", folder / "plain", output}});
        EXPECT_EQ(result.status, 1) << output;
        EXPECT_EQ(result.standardError, "corvanel: " + output + ": is the input itself\n");
        EXPECT_EQ(ReadFile(folder / "plain"), "the plaintext\n");
    }
}

TEST_F(OutputFiles, OutputInAMissingFolderIsNamed)
{
    const ToolResult result
        = RunTool({{"encrypt", "--pass", "pass:pw", folder / "plain", folder / "missing/cipher"}});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.standardError,
        "corvanel: " + (folder / "missing/cipher") + ": no such folder " + (folder / "missing") + "\n");
}

// A folder as INPUT points to the way of taking the files under it.
TEST_F(OutputFiles, FolderAsInputPointsToTakingItsFiles)
{
    const ToolResult folderInput
        = RunTool({{"encrypt", "--pass", "pass:pw", folder.Path(), folder / "cipher"}});
    EXPECT_EQ(folderInput.status, 1);
    EXPECT_EQ(folderInput.standardError,
        "corvanel: " + folder.Path() + ": is a directory (-r --suffix SUFFIX takes the files under it)\n");
}

TEST_F(OutputFiles, FullStandardOutputFails)
{
    ToolRequest request {{"encrypt-text", "--pass", "pass:pw", "--hex", "text"}};
    request.standardOutputFile = "/dev/full";
    const ToolResult result = RunTool(request);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.standardError, "corvanel: writing standard output: disk full\n");
}

} // namespace
