// How a destination file takes the call's output on Linux: through a
// symbolic link to its target, with the old file's mode, directly where it is
// no regular file of one name or no temporary can be made beside it, and
// untouched when writing the temporary fails.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "corvanel_encrypt.h"
#include "test_support.h"

namespace {

constexpr const char* kPassword = "destination";

unsigned ModeOf(const std::string& name)
{
    struct stat status { };
    EXPECT_EQ(stat(name.c_str(), &status), 0) << name;
    return unsigned(status.st_mode & 07777);
}

// Runs check in a child process under an unprivileged user, where file
// permissions apply even when the tests run as root; true when it held.
bool HoldsForAnUnprivilegedUser(const std::function<bool()>& check)
{
    const pid_t child = fork();
    if (child == 0) {
        const bool unprivileged = geteuid() != 0 || (setgid(65534) == 0 && setuid(65534) == 0);
        _exit(unprivileged && check() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class DestinationFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteFile(Path("plain"), RandomBytes(3000, 41));
        ASSERT_EQ(Encrypt(Path("expected")), 0);
        expected_ = ReadFile(Path("expected"));
        std::filesystem::remove(Path("expected"));
    }

    std::string Path(const std::string& name) const { return folder_.Path(name); }

    std::int32_t Encrypt(std::string destination)
    {
        return cEncryptFile(Path("plain").c_str(), destination.data(), kPassword, 0, 0);
    }

    // Fails after the first chunks have gone into the destination.
    std::int32_t FailToDecrypt(std::string destination)
    {
        return cDecryptFile(Path("plain").c_str(), destination.data(), kPassword, 0, 0);
    }

    TempFolder folder_;
    std::string expected_;
};

TEST_F(DestinationFile, SymbolicLinkStaysAndItsTargetIsReplaced)
{
    std::filesystem::create_directory(Path("real"));
    WriteFile(Path("real/target"), "old target");
    std::filesystem::create_symlink("real/target", Path("link"));
    std::filesystem::create_symlink("link", Path("link to link"));

    EXPECT_EQ(FailToDecrypt(Path("link to link")), 1);
    EXPECT_EQ(ReadFile(Path("real/target")), "old target");

    for (const char* name : {"link", "link to link"}) {
        WriteFile(Path("real/target"), "old target");
        ASSERT_EQ(Encrypt(Path(name)), 0) << name << ": " << LastMessage();
        EXPECT_TRUE(ReadFile(Path("real/target")) == expected_) << name;
        EXPECT_TRUE(std::filesystem::is_symlink(Path(name))) << name;
    }
    EXPECT_EQ(std::filesystem::read_symlink(Path("link")), "real/target");
    EXPECT_EQ(NamesIn(folder_.path()), (std::vector<std::string> {"link", "link to link", "plain", "real"}));

    // A link to no file yet gets its target created, beside which the
    // temporary was made.
    std::filesystem::remove(Path("real/target"));
    ASSERT_EQ(Encrypt(Path("link")), 0) << LastMessage();
    EXPECT_TRUE(ReadFile(Path("real/target")) == expected_);
    EXPECT_EQ(NamesIn(Path("real")), (std::vector<std::string> {"target"}));
}

TEST_F(DestinationFile, ReplacementKeepsTheOldFilesMode)
{
    for (const unsigned mode : {0600u, 0640u, 0604u, 0755u}) {
        WriteFile(Path("destination"), "old");
        chmod(Path("destination").c_str(), mode);
        ASSERT_EQ(Encrypt(Path("destination")), 0) << LastMessage();
        EXPECT_EQ(ModeOf(Path("destination")), mode);
    }
    // A new file gets the mode "wb" gives it, under the process's umask.
    const mode_t mask = umask(027);
    ASSERT_EQ(Encrypt(Path("new")), 0) << LastMessage();
    umask(mask);
    EXPECT_EQ(ModeOf(Path("new")), 0640u);
}

TEST_F(DestinationFile, OtherKindsOfFileAreWrittenDirectly)
{
    // Every name of a file of several names shows the new contents.
    WriteFile(Path("destination"), "old");
    std::filesystem::create_hard_link(Path("destination"), Path("other name"));
    ASSERT_EQ(Encrypt(Path("destination")), 0) << LastMessage();
    EXPECT_TRUE(ReadFile(Path("other name")) == expected_);

    // A pipe: its reader gets the ciphertext, and it stays a pipe.
    ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);
    std::string received;
    std::thread reader([&] { received = ReadFile(Path("pipe")); });
    EXPECT_EQ(Encrypt(Path("pipe")), 0) << LastMessage();
    reader.join();
    EXPECT_TRUE(received == expected_);
    EXPECT_TRUE(std::filesystem::is_fifo(Path("pipe")));

    // A file mounted over another, where a mount can be made.
    WriteFile(Path("mounted"), "old");
    WriteFile(Path("mounted over"), "old");
    if (mount(Path("mounted").c_str(), Path("mounted over").c_str(), "none", MS_BIND, nullptr) == 0) {
        EXPECT_EQ(Encrypt(Path("mounted over")), 0) << LastMessage();
        umount(Path("mounted over").c_str());
        EXPECT_TRUE(ReadFile(Path("mounted")) == expected_);
    }

    // A link to a device that refuses every write.
    std::filesystem::create_symlink("/dev/full", Path("full"));
    EXPECT_EQ(Encrypt(Path("full")), 1);
    EXPECT_EQ(LastMessage(), "Error Writing the Destination File!");
    EXPECT_TRUE(std::filesystem::is_symlink(Path("full")));
    EXPECT_EQ(NamesIn(folder_.path()),
        (std::vector<std::string> {
            "destination", "full", "mounted", "mounted over", "other name", "pipe", "plain"}));
}

TEST_F(DestinationFile, FileInAFolderThatRefusesNewFilesIsWrittenInPlace)
{
    std::filesystem::create_directory(Path("closed"));
    WriteFile(Path("closed/destination"), "old");
    chmod(Path("closed/destination").c_str(), 0666);
    chmod(Path("closed").c_str(), 0555);
    chmod(folder_.path().c_str(), 0755);
    chmod(Path("plain").c_str(), 0644);
    EXPECT_TRUE(HoldsForAnUnprivilegedUser([&] {
        return Encrypt(Path("closed/destination")) == 0 && ReadFile(Path("closed/destination")) == expected_;
    }));
    // Nor can a file that may not be written be replaced, though its folder
    // would allow it.
    WriteFile(Path("read only"), "old");
    chmod(Path("read only").c_str(), 0444);
    chmod(folder_.path().c_str(), 0777);
    EXPECT_TRUE(HoldsForAnUnprivilegedUser([&] {
        return Encrypt(Path("read only")) == 1 && LastMessage() == "Error Opening the Destination File!"
            && ReadFile(Path("read only")) == "old";
    }));
    chmod(Path("closed").c_str(), 0755);
}

// An entry of /proc/self/fd is a link whose text ("/memfd:x (deleted)",
// "/folder/name (deleted)", "pipe:[4711]") names no file, or another one: the
// file the descriptor holds is written directly, and nothing is made where
// the text points.
TEST_F(DestinationFile, DescriptorEntryIsWrittenDirectly)
{
    const std::string deleted = Path("deleted");
    const int deletedFile = open(deleted.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(deletedFile, 0);
    std::filesystem::remove(deleted);
    // Were the deleted file's name taken again, its text would name that file.
    const int memoryFile = memfd_create("corvanel destination", MFD_CLOEXEC);
    ASSERT_GE(memoryFile, 0);
    for (const int file : {deletedFile, memoryFile}) {
        ASSERT_EQ(write(file, "old", 3), 3);
        const std::string entry = "/proc/self/fd/" + std::to_string(file);
        ASSERT_EQ(Encrypt(entry), 0) << entry << ": " << LastMessage();
        std::string written(expected_.size() + 1, '\0');
        EXPECT_EQ(pread(file, written.data(), written.size(), 0), ssize_t(expected_.size())) << entry;
        written.resize(expected_.size());
        EXPECT_TRUE(written == expected_) << entry;
        close(file);
    }
    EXPECT_FALSE(std::filesystem::exists("/memfd:corvanel destination (deleted)"));
    EXPECT_EQ(NamesIn(folder_.path()), (std::vector<std::string> {"plain"}));
}

// A limit on the size of the files the process writes fails the write of the
// temporary as a full disk would.
TEST_F(DestinationFile, FailedWriteOfTheTemporaryLeavesTheFileAsItWas)
{
    const std::string old = RandomBytes(105 * 1024, 42);
    WriteFile(Path("destination"), old);
    WriteFile(Path("plain"), RandomBytes(200000, 43));
    struct rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    const auto previous = signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = saved;
    limited.rlim_cur = 64 * 1024;
    setrlimit(RLIMIT_FSIZE, &limited);
    const std::int32_t result = Encrypt(Path("destination"));
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previous);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(LastMessage(), "Error Writing the Destination File!");
    EXPECT_TRUE(ReadFile(Path("destination")) == old);
    EXPECT_EQ(NamesIn(folder_.path()), (std::vector<std::string> {"destination", "plain"}));
}

} // namespace
