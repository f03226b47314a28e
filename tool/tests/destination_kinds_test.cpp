// OUTPUT where the tool and the library must do the same, since both write
// it through the library's one destination code: a file of several names is
// written in place and keeps them, a file its user may not write is refused
// even with --force.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "corvanel_encrypt.h"
#include "scratch_folder.h"
#include "tool_process.h"

namespace {

constexpr uid_t kUnprivileged = 65534;

struct stat StatusOf(const std::string& name)
{
    struct stat status { };
    EXPECT_EQ(stat(name.c_str(), &status), 0) << name;
    return status;
}

// The exit code of run in a child process under an unprivileged user, where
// file permissions apply even when the tests run as root.
int AsUnprivilegedUser(const std::function<int()>& run)
{
    const pid_t child = fork();
    if (child == 0) {
        const bool unprivileged
            = geteuid() != 0 || (setgid(kUnprivileged) == 0 && setuid(kUnprivileged) == 0);
        _exit(unprivileged ? run() : 100);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class DestinationKinds : public testing::Test {
protected:
    void SetUp() override
    {
        chmod(folder.Path().c_str(), 0777);
        WriteFile(folder / "plain", std::string(30000, 'p'));
        chmod((folder / "plain").c_str(), 0644);
        ASSERT_EQ(
            RunTool({{"encrypt", "--pass", "pass:pw", folder / "plain", folder / "reference"}}).status, 0);
    }

    std::int32_t LibraryEncrypt(std::string destination)
    {
        return cEncryptFile((folder / "plain").c_str(), destination.data(), "pw", 0, 0);
    }

    int ToolEncrypt(const std::string& destination)
    {
        return RunTool({{"encrypt", "--force", "--pass", "pass:pw", folder / "plain", destination}}).status;
    }

    ScratchFolder folder;
};

TEST_F(DestinationKinds, FileOfSeveralNamesIsWrittenInPlaceByBoth)
{
    for (const bool byTool : {false, true}) {
        const std::string name = folder / (byTool ? "tool" : "library");
        WriteFile(name, "old");
        ASSERT_EQ(link(name.c_str(), (name + "-other-name").c_str()), 0);
        const ino_t inode = StatusOf(name).st_ino;
        ASSERT_EQ(byTool ? ToolEncrypt(name) : LibraryEncrypt(name), 0) << name;
        EXPECT_EQ(StatusOf(name).st_ino, inode) << name;
        EXPECT_EQ(StatusOf(name).st_nlink, 2u) << name;
        EXPECT_EQ(ReadFile(name + "-other-name"), ReadFile(folder / "reference")) << name;
    }
}

TEST_F(DestinationKinds, FileItsUserMayNotWriteIsRefusedByBothEvenWithForce)
{
    const std::string name = folder / "read-only";
    WriteFile(name, "old");
    ASSERT_EQ(chown(name.c_str(), kUnprivileged, kUnprivileged), 0);
    ASSERT_EQ(chmod(name.c_str(), 0444), 0);
    EXPECT_EQ(AsUnprivilegedUser([&] { return int(LibraryEncrypt(name)); }), 1);
    EXPECT_EQ(ReadFile(name), "old");
    std::string message;
    EXPECT_EQ(AsUnprivilegedUser([&] {
        const ToolResult result = RunTool(
            {{"encrypt", "--force", "--pass", "pass:pw", folder / "plain", name}, "", folder.Path()});
        return result.status == 1 && result.standardError == "corvanel: " + name + ": permission denied\n"
            ? 1
            : 2;
    }),
        1);
    EXPECT_EQ(ReadFile(name), "old");
    EXPECT_EQ(folder.Names(), (std::vector<std::string> {"plain", "read-only", "reference"}));
}

} // namespace
