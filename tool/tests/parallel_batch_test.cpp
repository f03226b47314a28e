// Batches with -j: the same files and lines as one at a time, each file's
// failure its own, and a request to end that leaves no file half-made. The
// end request is sent while two inputs are FIFOs the test holds open, so
// both are being worked on and the others are not yet started.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "scratch_folder.h"
#include "seeded_bytes.h"
#include "tool_process.h"

extern char** environ;

namespace {

const std::string kPassword = "batch pw";

// Every file under root, by relative name, with its bytes.
std::vector<std::pair<std::string, std::string>> Contents(const std::string& root)
{
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            files.emplace_back(
                std::filesystem::relative(entry.path(), root).string(), ReadFile(entry.path()));
    std::sort(files.begin(), files.end());
    return files;
}

// Forty inputs in folders, one of them not a ciphertext, decrypted with -j.
ToolResult DecryptTree(const std::string& root, const std::string& jobs)
{
    return RunTool({{"decrypt", "-j", jobs, "-r", "--suffix", ".enc", "--pass", "pass:" + kPassword, root}});
}

void MakeTree(const std::string& root)
{
    for (int i = 0; i < 40; ++i) {
        const std::string folder = root + "/d" + std::to_string(i % 4);
        std::filesystem::create_directories(folder);
        WriteFile(folder + "/f" + std::to_string(i), RandomBytes(std::size_t(i) * 3000, unsigned(i)));
    }
    const ToolResult encrypted
        = RunTool({{"encrypt", "-j", "1", "-r", "--suffix", ".enc", "--pass", "pass:" + kPassword, root}});
    ASSERT_EQ(encrypted.status, 0) << encrypted.standardError;
    for (const auto& [name, bytes] : Contents(root))
        if (name.size() < 4 || name.compare(name.size() - 4, 4, ".enc") != 0)
            std::filesystem::remove(root + "/" + name);
    WriteFile(root + "/d2/bad.enc", "not a ciphertext of ours at all");
}

TEST(ParallelBatch, EightAtOnceGiveTheFilesAndLinesOfOneAtATime)
{
    ScratchFolder folder;
    MakeTree(folder / "one");
    std::filesystem::copy(folder / "one", folder / "eight", std::filesystem::copy_options::recursive);
    const ToolResult alone = DecryptTree(folder / "one", "1");
    const ToolResult eight = DecryptTree(folder / "eight", "8");
    EXPECT_EQ(alone.status, 1);
    EXPECT_EQ(eight.status, 1);
    EXPECT_NE(alone.standardError.find("corvanel: 40 done, 1 failed, 0 skipped\n"), std::string::npos)
        << alone.standardError;
    std::string eightLines = eight.standardError;
    for (std::size_t at; (at = eightLines.find("/eight/")) != std::string::npos;)
        eightLines.replace(at, 7, "/one/");
    EXPECT_EQ(eightLines, alone.standardError);
    EXPECT_TRUE(Contents(folder / "one") == Contents(folder / "eight"));
}

TEST(ParallelBatch, CheckWithJobsKeepsTheOrderOfItsFiles)
{
    ScratchFolder folder;
    MakeTree(folder / "tree");
    std::vector<std::string> arguments = {"check", "--pass", "pass:" + kPassword};
    for (const auto& [name, bytes] : Contents(folder / "tree")) arguments.push_back(folder / "tree/" + name);
    std::vector<std::string> withJobs = arguments;
    withJobs.insert(withJobs.begin() + 1, {"-j", "8"});
    const ToolResult alone = RunTool({arguments});
    const ToolResult eight = RunTool({withJobs});
    EXPECT_EQ(eight.status, 1);
    EXPECT_EQ(eight.standardOutput, alone.standardOutput);
    EXPECT_EQ(eight.standardError, alone.standardError);
}

// Encrypts a and b (FIFOs the test holds) and c, d, e with -j 2, sending
// INT once both workers have opened their FIFO; ignoring: with INT ignored,
// as a shell's background job has it. Returns the wait status.
int EncryptInterrupted(const ScratchFolder& folder, const std::string& plain, bool ignoring)
{
    for (const char* name : {"a", "b"}) EXPECT_EQ(mkfifo((folder / name).c_str(), 0600), 0);
    for (const char* name : {"c", "d", "e"}) WriteFile(folder / name, plain);
    const std::string tool = CORVANEL_TOOL;
    std::vector<std::string> arguments
        = {tool, "encrypt", "-j", "2", "--suffix", ".enc", "--pass", "pass:" + kPassword};
    for (const char* name : {"a", "b", "c", "d", "e"}) arguments.push_back(folder / name);
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t lines;
    posix_spawn_file_actions_init(&lines);
    posix_spawn_file_actions_addopen(&lines, 2, (folder / "lines").c_str(), O_WRONLY | O_CREAT, 0600);
    // An ignored signal stays ignored across exec.
    struct sigaction before { };
    struct sigaction ignore { };
    ignore.sa_handler = ignoring ? SIG_IGN : SIG_DFL;
    sigaction(SIGINT, &ignore, &before);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, tool.c_str(), &lines, nullptr, argv.data(), environ);
    sigaction(SIGINT, &before, nullptr);
    posix_spawn_file_actions_destroy(&lines);
    if (spawned != 0) return -1;

    // Each opening returns once the tool has opened the FIFO to read it: both
    // workers are then busy with a and b.
    const int a = open((folder / "a").c_str(), O_WRONLY);
    const int b = open((folder / "b").c_str(), O_WRONLY);
    EXPECT_GE(a, 0);
    EXPECT_GE(b, 0);
    EXPECT_EQ(kill(child, SIGINT), 0);
    for (const int fifo : {a, b}) {
        EXPECT_EQ(write(fifo, plain.data(), plain.size()), ssize_t(plain.size()));
        close(fifo);
    }
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    return status;
}

void ExpectEncrypted(
    const ScratchFolder& folder, const std::string& plain, const std::vector<std::string>& names)
{
    for (const std::string& name : names) {
        const ToolResult back = RunTool({{"decrypt", "--pass", "pass:" + kPassword, folder / (name + ".enc"),
            folder / (name + ".back")}});
        ASSERT_EQ(back.status, 0) << back.standardError;
        EXPECT_TRUE(ReadFile(folder / (name + ".back")) == plain) << name;
    }
}

TEST(ParallelBatch, AnEndRequestFinishesTheFilesInFlightAndStartsNoOther)
{
    ScratchFolder folder;
    const std::string plain = RandomBytes(100'000, 5);
    const int status = EncryptInterrupted(folder, plain, false);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;

    std::vector<std::string> names = folder.Names();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string> {"a", "a.enc", "b", "b.enc", "c", "d", "e", "lines"}));
    EXPECT_EQ(ReadFile(folder / "lines"),
        "corvanel: " + folder / "a" + ": encrypted into " + folder / "a.enc\n" + "corvanel: " + folder / "b"
            + ": encrypted into " + folder / "b.enc\n");
    ExpectEncrypted(folder, plain, {"a", "b"});
}

TEST(ParallelBatch, AnIgnoredEndRequestStopsNothing)
{
    ScratchFolder folder;
    const std::string plain = RandomBytes(100'000, 6);
    const int status = EncryptInterrupted(folder, plain, true);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_NE(ReadFile(folder / "lines").find("corvanel: 5 done, 0 failed, 0 skipped\n"), std::string::npos)
        << ReadFile(folder / "lines");
    ExpectEncrypted(folder, plain, {"a", "b", "c", "d", "e"});
}

} // namespace
