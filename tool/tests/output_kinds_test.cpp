// OUTPUT of every kind: a symbolic link, a FIFO, a device, a long name, and
// a run killed or failed on the way, which must leave OUTPUT as it was and
// nothing beside it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "scratch_folder.h"
#include "tool_process.h"

namespace {

class OutputKinds : public testing::Test {
protected:
    void SetUp() override
    {
        WriteFile(folder / "plain", std::string(100000, 'p'));
        ASSERT_EQ(
            RunTool({{"encrypt", "--pass", "pass:pw", folder / "plain", folder / "reference"}}).status, 0);
    }

    ScratchFolder folder;
};

TEST_F(OutputKinds, SymbolicLinkIsFollowedAndStays)
{
    WriteFile(folder / "target", "old");
    ASSERT_EQ(symlink("target", (folder / "link").c_str()), 0);
    const ToolResult result
        = RunTool({{"encrypt", "--force", "--pass", "pass:pw", folder / "plain", folder / "link"}});
    ASSERT_EQ(result.status, 0) << result.standardError;
    struct stat link { };
    ASSERT_EQ(lstat((folder / "link").c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));
    EXPECT_EQ(ReadFile(folder / "target"), ReadFile(folder / "reference"));
    EXPECT_EQ(folder.Names(), (std::vector<std::string> {"link", "plain", "reference", "target"}));
}

TEST_F(OutputKinds, FifoReaderGetsTheBytesInOrder)
{
    ASSERT_EQ(mkfifo((folder / "fifo").c_str(), 0600), 0);
    std::string received;
    std::thread reader([&] { received = ReadFile(folder / "fifo"); });
    const ToolResult result
        = RunTool({{"encrypt", "--force", "--pass", "pass:pw", folder / "plain", folder / "fifo"}});
    reader.join();
    ASSERT_EQ(result.status, 0) << result.standardError;
    EXPECT_EQ(received, ReadFile(folder / "reference"));
    struct stat fifo { };
    ASSERT_EQ(lstat((folder / "fifo").c_str(), &fifo), 0);
    EXPECT_TRUE(S_ISFIFO(fifo.st_mode));
    EXPECT_EQ(folder.Names(), (std::vector<std::string> {"fifo", "plain", "reference"}));
}

TEST_F(OutputKinds, DevicesAreWrittenNotReplaced)
{
    const ToolResult null
        = RunTool({{"decrypt", "--force", "--pass", "pass:pw", folder / "reference", "/dev/null"}});
    EXPECT_EQ(null.status, 0) << null.standardError;
    struct stat device { };
    ASSERT_EQ(stat("/dev/null", &device), 0);
    EXPECT_TRUE(S_ISCHR(device.st_mode));

    const ToolResult full
        = RunTool({{"decrypt", "--force", "--pass", "pass:pw", folder / "reference", "/dev/full"}});
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.standardError, "corvanel: /dev/full: disk full\n");
}

TEST_F(OutputKinds, WrongPasswordKeepsAnExistingOutput)
{
    WriteFile(folder / "precious", "keep me");
    const ToolResult result = RunTool(
        {{"decrypt", "--force", "--pass", "pass:wrong", folder / "reference", folder / "precious"}});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(
        result.standardError, "corvanel: " + (folder / "reference") + ": wrong password or damaged file\n");
    EXPECT_EQ(ReadFile(folder / "precious"), "keep me");
    EXPECT_EQ(folder.Names(), (std::vector<std::string> {"plain", "precious", "reference"}));
}

// An OUTPUT of several names keeps them all: it is copied into only once the
// run has succeeded, so a wrong password leaves every name as it was.
TEST_F(OutputKinds, OutputOfSeveralNamesIsKeptByAFailedRun)
{
    WriteFile(folder / "precious", "keep me");
    ASSERT_EQ(link((folder / "precious").c_str(), (folder / "second").c_str()), 0);
    const ToolResult wrong = RunTool(
        {{"decrypt", "--force", "--pass", "pass:wrong", folder / "reference", folder / "precious"}});
    EXPECT_EQ(wrong.status, 1);
    EXPECT_EQ(ReadFile(folder / "second"), "keep me");
    const ToolResult right
        = RunTool({{"decrypt", "--force", "--pass", "pass:pw", folder / "reference", folder / "precious"}});
    ASSERT_EQ(right.status, 0) << right.standardError;
    EXPECT_EQ(ReadFile(folder / "second"), std::string(100000, 'p'));
    struct stat first {
    }, second {};
    ASSERT_EQ(stat((folder / "precious").c_str(), &first), 0);
    ASSERT_EQ(stat((folder / "second").c_str(), &second), 0);
    EXPECT_EQ(first.st_ino, second.st_ino);
    EXPECT_EQ(folder.Names(), (std::vector<std::string> {"plain", "precious", "reference", "second"}));
}

TEST_F(OutputKinds, StandardOutputThatIsTheInputIsRefused)
{
    ToolRequest request {{"encrypt", "--pass", "pass:pw", folder / "plain", "-"}};
    request.standardOutputFile = folder / "plain";
    const ToolResult result = RunTool(request);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.standardError, "corvanel: standard output: is the input itself\n");
    EXPECT_EQ(ReadFile(folder / "plain"), std::string(100000, 'p'));
}

// Longer than the 255 bytes a single name may have, in folders.
TEST_F(OutputKinds, PathOfThreeHundredBytesWorks)
{
    std::string path = folder.Path();
    const std::string part(60, 'n');
    while (path.size() < 240) {
        path += "/" + part;
        ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
    }
    const std::string cipher = path + "/" + std::string(300 - path.size() - 1, 'c');
    ASSERT_EQ(cipher.size(), 300u);
    ASSERT_EQ(RunTool({{"encrypt", "--pass", "pass:pw", folder / "plain", cipher}}).status, 0);
    EXPECT_EQ(ReadFile(cipher), ReadFile(folder / "reference"));
    const std::string plainBack = path + "/p";
    const ToolResult decrypted = RunTool({{"decrypt", "--pass", "pass:pw", cipher, plainBack}});
    ASSERT_EQ(decrypted.status, 0) << decrypted.standardError;
    EXPECT_EQ(ReadFile(plainBack), ReadFile(folder / "plain"));
}

// The tool reads a pipe that never ends, so it is surely mid-run when killed.
TEST_F(OutputKinds, KillNineLeavesNothingBesideOutput)
{
    for (const bool existing : {false, true}) {
        if (existing) WriteFile(folder / "out", "old");
        int input[2];
        ASSERT_EQ(pipe(input), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        posix_spawn_file_actions_addclose(&actions, input[1]);
        const std::string out = folder / "out";
        const char* arguments[]
            = {CORVANEL_TOOL, "encrypt", "--force", "--pass", "pass:pw", "-", out.c_str(), nullptr};
        pid_t child = -1;
        ASSERT_EQ(
            posix_spawn(&child, CORVANEL_TOOL, &actions, nullptr, const_cast<char**>(arguments), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        close(input[0]);
        const std::string chunk(1 << 20, 'k');
        ASSERT_EQ(write(input[1], chunk.data(), chunk.size()), ssize_t(chunk.size()));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        close(input[1]);
        EXPECT_TRUE(WIFSIGNALED(status));
        const std::vector<std::string> expected = existing
            ? std::vector<std::string> {"out", "plain", "reference"}
            : std::vector<std::string> {"plain", "reference"};
        EXPECT_EQ(folder.Names(), expected) << existing;
        if (existing) {
            EXPECT_EQ(ReadFile(folder / "out"), "old");
        }
    }
}

TEST_F(OutputKinds, BatchHandlesEachFileAndReportsTheOneThatFailed)
{
    for (const char* name : {"one", "two", "three"})
        WriteFile(folder / name, std::string("contents of ") + name);
    WriteFile(folder / "two.enc", "already there");
    const ToolResult encrypted = RunTool({{"encrypt", "--suffix", ".enc", "--pass", "pass:pw", folder / "one",
        folder / "two", folder / "missing", folder / "three"}});
    EXPECT_EQ(encrypted.status, 1);
    EXPECT_EQ(encrypted.standardError,
        "corvanel: " + (folder / "one") + ": encrypted into " + (folder / "one.enc") + "\n"
            + "corvanel: " + (folder / "two.enc") + ": exists (use --force to replace it)\n"
            + "corvanel: " + (folder / "missing") + ": no such file\n" + "corvanel: " + (folder / "three")
            + ": encrypted into " + (folder / "three.enc") + "\n"
            + "corvanel: 2 done, 2 failed, 0 skipped\n");
    for (const char* name : {"one", "three"}) std::remove((folder / name).c_str());

    const ToolResult decrypted = RunTool({{"decrypt", "--suffix", ".enc", "-q", "--pass", "pass:pw",
        folder / "one.enc", folder / "plain", folder / "three.enc"}});
    EXPECT_EQ(decrypted.status, 1);
    EXPECT_EQ(decrypted.standardError, "");
    EXPECT_EQ(ReadFile(folder / "one"), "contents of one");
    EXPECT_EQ(ReadFile(folder / "three"), "contents of three");
}

TEST_F(OutputKinds, EmptyPasswordEncryptsOnlyWhenAllowed)
{
    const ToolResult refused = RunTool({{"encrypt", "--pass", "pass:", folder / "plain", folder / "cipher"}});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.standardError,
        "corvanel: the password is empty (--allow-empty-password encrypts with it anyway)\n");
    EXPECT_FALSE(FileExists(folder / "cipher"));
    ASSERT_EQ(RunTool({{"encrypt", "--allow-empty-password", "--pass", "pass:", folder / "plain",
                          folder / "cipher"}})
                  .status,
        0);
    const ToolResult decrypted
        = RunTool({{"decrypt", "--pass", "pass:", folder / "cipher", folder / "back"}});
    EXPECT_EQ(decrypted.status, 0) << decrypted.standardError;
    EXPECT_EQ(ReadFile(folder / "back"), ReadFile(folder / "plain"));
}

} // namespace
