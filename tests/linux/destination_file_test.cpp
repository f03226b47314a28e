// How a destination file takes the call's output on Linux: through a
// symbolic link to its target where the caller may follow it, with the old
// file's owner, mode, access list and attributes, directly where it is no
// regular file of one name or no temporary can be made beside it, untouched
// when writing the temporary fails or it cannot be made, and under no name but
// its own except for the one rename over an old file.
#include <gtest/gtest.h>

#include <endian.h>
#include <fcntl.h>
#include <grp.h>
#include <linux/capability.h>
#include <sched.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "corvanel_encrypt.h"
#include "missing_program.h"
#include "platform.h"
#include "test_support.h"
#include "working_buffers.h"
#include "write_out_seam.h"

namespace {

constexpr const char* kPassword = "destination";

// Another local user, who may make links and files in shared folders.
constexpr uid_t kOtherUser = 4321;
constexpr uid_t kNobody = 65534;

unsigned ModeOf(const std::string& name)
{
    struct stat status { };
    EXPECT_EQ(stat(name.c_str(), &status), 0) << name;
    return unsigned(status.st_mode & 07777);
}

// Runs check in a child process under an unprivileged user (nobody, or
// user), where file permissions apply even when the tests run as root; true
// when it held.
bool HoldsForAnUnprivilegedUser(uid_t user, const std::function<bool()>& check)
{
    const pid_t child = fork();
    if (child == 0) {
        const bool unprivileged
            = geteuid() != 0 || (setgroups(0, nullptr) == 0 && setgid(user) == 0 && setuid(user) == 0);
        _exit(unprivileged && check() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// An attribute's value, or "(none)" where the file has none.
std::string AttributeOf(const std::string& name, const char* attribute)
{
    char value[4096];
    const ssize_t size = getxattr(name.c_str(), attribute, value, sizeof value);
    return size < 0 ? "(none)" : std::string(value, std::size_t(size));
}

// The inode behind a name, following links.
ino_t FileNumberOf(const std::string& name)
{
    struct stat status { };
    EXPECT_EQ(stat(name.c_str(), &status), 0) << name;
    return status.st_ino;
}

// A capability that lets a program bind low ports, as a server's binary has.
vfs_cap_data BindCapability()
{
    // The attribute's words are little-endian on every machine.
    vfs_cap_data capability {};
    capability.magic_etc = htole32(VFS_CAP_REVISION_2 | VFS_CAP_FLAGS_EFFECTIVE);
    capability.data[0].permitted = htole32(1u << CAP_NET_BIND_SERVICE);
    return capability;
}

// The result of shell command, 0 where it ran and succeeded.
int RunCommand(const std::string& command)
{
    return std::system((command + " >/dev/null 2>&1").c_str());
}

// Runs call in a child process with limits set by limit (which may also
// change the child's mounts or fill its file system) and gives its result,
// or -1 where it did not end by itself within ten seconds.
int InChild(const std::function<bool()>& limit, const std::function<std::int32_t()>& call)
{
    const pid_t child = fork();
    if (child == 0) {
        alarm(10);
        _exit(limit() ? int(call()) : 100);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
    EXPECT_TRUE(HoldsForAnUnprivilegedUser(kNobody, [&] {
        return Encrypt(Path("closed/destination")) == 0 && ReadFile(Path("closed/destination")) == expected_;
    }));
    // Nor can a file that may not be written be replaced, though its folder
    // would allow it.
    WriteFile(Path("read only"), "old");
    chmod(Path("read only").c_str(), 0444);
    chmod(folder_.path().c_str(), 0777);
    EXPECT_TRUE(HoldsForAnUnprivilegedUser(kNobody, [&] {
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
    // The memory file's text names a file at the root, this process's own,
    // which is taken away again should a failing call make it.
    const std::string memoryName = "corvanel destination " + std::to_string(getpid());
    const std::string memoryText = "/memfd:" + memoryName + " (deleted)";
    ASSERT_FALSE(std::filesystem::exists(memoryText));
    const struct RemovedAtTheEnd {
        const std::string& name;
        ~RemovedAtTheEnd() { std::filesystem::remove(name); }
    } removed {memoryText};
    const int memoryFile = memfd_create(memoryName.c_str(), MFD_CLOEXEC);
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
    EXPECT_FALSE(std::filesystem::exists(memoryText));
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

// Another user's link in a sticky folder that everyone may write points into
// a folder only the caller may write: followed, it would make the caller
// create or replace a file of that user's choosing. It is followed only where
// the link is the caller's or the folder owner's, as the kernel's rule for
// shared folders has it, whether or not the kernel enforces that rule.
TEST_F(DestinationFile, LinkInAStickyFolderIsFollowedOnlyForItsOwner)
{
    if (geteuid() != 0) GTEST_SKIP() << "needs root to make another user's links";
    std::filesystem::create_directory(Path("private"));
    chmod(Path("private").c_str(), 0700);
    std::filesystem::create_directory(Path("shared"));
    chmod(Path("shared").c_str(), 01777);
    struct Case {
        const char* link;
        const char* target;
        const char* written;
        uid_t linkOwner;
        uid_t folderOwner;
        bool followed;
    };
    const Case cases[] = {
        {"shared/out", "../private/x", "private/x", kOtherUser, 0, false},
        {"shared/out", "../private/x", "private/x", 0, 0, true},
        {"shared/out", "../private/x", "private/x", kOtherUser, kOtherUser, true},
        // On the way to the file, not only as its last name.
        {"shared/folder", "../private", "private/x", kOtherUser, 0, false},
        {"shared/folder", "../private", "private/x", 0, 0, true},
    };
    for (const Case& test : cases) {
        for (const bool existing : {false, true}) {
            SCOPED_TRACE(std::string(test.link) + " owned by " + std::to_string(test.linkOwner)
                + " in a folder of " + std::to_string(test.folderOwner)
                + (existing ? ", over an old file" : ", no file yet"));
            std::filesystem::remove(Path(test.written));
            if (existing) WriteFile(Path(test.written), "old");
            std::filesystem::remove(Path(test.link));
            std::filesystem::create_symlink(test.target, Path(test.link));
            ASSERT_EQ(lchown(Path(test.link).c_str(), test.linkOwner, test.linkOwner), 0);
            ASSERT_EQ(chown(Path("shared").c_str(), test.folderOwner, test.folderOwner), 0);
            const std::string name
                = std::string(test.link) + (std::strcmp(test.link, "shared/folder") == 0 ? "/x" : "");
            if (test.followed) {
                EXPECT_EQ(Encrypt(Path(name)), 0) << LastMessage();
                EXPECT_TRUE(ReadFile(Path(test.written)) == expected_);
                EXPECT_TRUE(std::filesystem::is_symlink(Path(test.link)));
            } else {
                EXPECT_EQ(Encrypt(Path(name)), 1);
                EXPECT_EQ(LastMessage(), "Error Opening the Destination File!");
                EXPECT_EQ(ReadFile(Path(test.written)), existing ? "old" : "");
                EXPECT_EQ(FileExists(Path(test.written)), existing);
            }
        }
    }
    EXPECT_EQ(NamesIn(Path("private")), (std::vector<std::string> {"x"}));
}

// The other user swaps a file and a link of theirs under the name while the
// caller writes it: no step after the walk goes through the name again, so
// the link's target is never made.
TEST_F(DestinationFile, LinkSwappedInDuringTheCallIsNeverFollowed)
{
    if (geteuid() != 0) GTEST_SKIP() << "needs root to make another user's links";
    std::filesystem::create_directory(Path("private"));
    chmod(Path("private").c_str(), 0700);
    std::filesystem::create_directory(Path("shared"));
    chmod(Path("shared").c_str(), 01777);
    WriteFile(Path("plain"), "short");
    std::atomic<bool> done {false};
    std::thread swapper([&] {
        const std::string name = Path("shared/out");
        const std::string link = Path("shared/link");
        const std::string file = Path("shared/file");
        while (!done) {
            symlink("../private/x", link.c_str());
            lchown(link.c_str(), kOtherUser, kOtherUser);
            rename(link.c_str(), name.c_str());
            const int created = open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            if (created >= 0) close(created);
            rename(file.c_str(), name.c_str());
        }
    });
    int made = 0;
    for (int call = 0; call < 2000; ++call) {
        Encrypt(Path("shared/out"));
        if (FileExists(Path("private/x"))) {
            ++made;
            std::filesystem::remove(Path("private/x"));
        }
    }
    done = true;
    swapper.join();
    EXPECT_EQ(made, 0);
}

// A user whom the old file's access list shuts out must not be able to read
// what replaces it, and a folder's default list must not let anyone in whom
// the old file kept out.
TEST_F(DestinationFile, ReplacementKeepsTheOldFilesAccessListAndAttributes)
{
    const std::string name = Path("destination");
    for (const auto& [program, package] : {std::pair {"setfacl", "acl"}, std::pair {"setfattr", "attr"}})
        if (const std::string missing = MissingProgram(program, package); !missing.empty())
            GTEST_SKIP() << missing;
    WriteFile(name, "old");
    chmod(name.c_str(), 0644);
    if (RunCommand("setfacl -m u:" + std::to_string(kOtherUser) + ":--- '" + name + "'") != 0
        || RunCommand("setfattr -n user.origin -v ledger '" + name + "'") != 0)
        GTEST_SKIP() << "needs a file system with access lists";
    const std::string list = AttributeOf(name, "system.posix_acl_access");
    ASSERT_NE(list, "(none)");
    ASSERT_EQ(Encrypt(name), 0) << LastMessage();
    EXPECT_TRUE(ReadFile(name) == expected_);
    EXPECT_EQ(AttributeOf(name, "system.posix_acl_access"), list);
    EXPECT_EQ(AttributeOf(name, "user.origin"), "ledger");
    EXPECT_EQ(ModeOf(name), 0644u);

    // The folder's default list would give the other user what the old
    // file, made before that list, does not.
    std::filesystem::create_directory(Path("listed"));
    const std::string inListed = Path("listed/destination");
    WriteFile(inListed, "old");
    chmod(inListed.c_str(), 0640);
    ASSERT_EQ(
        RunCommand("setfacl -d -m u:" + std::to_string(kOtherUser) + ":rw '" + Path("listed") + "'"), 0);
    ASSERT_EQ(Encrypt(inListed), 0) << LastMessage();
    EXPECT_EQ(AttributeOf(inListed, "system.posix_acl_access"), "(none)");
    EXPECT_EQ(ModeOf(inListed), 0640u);
    EXPECT_EQ(NamesIn(Path("listed")), (std::vector<std::string> {"destination"}));
}

// A file capability may be set only by a privileged caller: an unprivileged
// owner cannot give it to the replacement, and then keeps the old file
// rather than a replacement without it.
TEST_F(DestinationFile, AttributeThatCannotBeCopiedLeavesTheOldFile)
{
    if (geteuid() != 0) GTEST_SKIP() << "needs root to set a file capability";
    const std::string name = Path("destination");
    WriteFile(name, "old");
    // Before the capability, which a change of owner clears.
    ASSERT_EQ(chown(name.c_str(), 65534, 65534), 0);
    const vfs_cap_data capability = BindCapability();
    if (setxattr(name.c_str(), "security.capability", &capability, XATTR_CAPS_SZ_2, 0) != 0)
        GTEST_SKIP() << "no file capabilities here";
    chmod(folder_.path().c_str(), 0777);
    chmod(Path("plain").c_str(), 0644);
    EXPECT_TRUE(HoldsForAnUnprivilegedUser(kNobody, [&] {
        return Encrypt(name) == 1 && LastMessage() == "Error Opening the Destination File!"
            && ReadFile(name) == "old";
    }));
    EXPECT_NE(AttributeOf(name, "security.capability"), "(none)");
    EXPECT_EQ(NamesIn(folder_.path()), (std::vector<std::string> {"destination", "plain"}));
}

// Where the temporary cannot be made for a reason that passes (no
// descriptor, no inode left), writing the old file directly would leave
// garbage in it when the call then fails: the call fails at once instead.
TEST_F(DestinationFile, TemporaryThatCannotBeMadeForNowFailsTheCallAndLeavesTheOldFile)
{
    const std::string name = Path("destination");
    // The lowest free descriptor, from which the call takes its own.
    const int lowest = open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(lowest, 0);
    close(lowest);
    for (int spare = 0; spare < 8; ++spare) {
        SCOPED_TRACE("descriptors left to the call: " + std::to_string(spare));
        WriteFile(name, "old");
        const int result = InChild(
            [&] {
                // No other descriptor is open above the lowest free one.
                const rlimit limit {rlim_t(lowest + spare), rlim_t(lowest + spare)};
                return setrlimit(RLIMIT_NOFILE, &limit) == 0;
            },
            [&] { return FailToDecrypt(name); });
        EXPECT_EQ(result, 1);
        EXPECT_EQ(ReadFile(name), "old");
        EXPECT_EQ(NamesIn(folder_.path()), (std::vector<std::string> {"destination", "plain"}));
    }
}

TEST_F(DestinationFile, FileSystemOutOfInodesFailsTheCallAndLeavesTheOldFile)
{
    if (geteuid() != 0) GTEST_SKIP() << "needs root to mount a file system";
    const std::string mounted = Path("mounted");
    std::filesystem::create_directory(mounted);
    const std::string name = mounted + "/destination";
    const int result = InChild(
        [&] {
            // A mount namespace of the child's own: the tmpfs goes when it ends.
            if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
                || mount("tmpfs", mounted.c_str(), "tmpfs", 0, "nr_inodes=8,size=1m") != 0)
                return false;
            WriteFile(name, "old");
            for (int i = 0;; ++i) {
                const int file
                    = open((mounted + "/filler" + std::to_string(i)).c_str(), O_WRONLY | O_CREAT, 0600);
                if (file < 0) return errno == ENOSPC;
                close(file);
            }
        },
        [&] {
            const bool failed = Encrypt(name) == 1 && LastMessage() == "Error Opening the Destination File!"
                && FailToDecrypt(name) == 1 && LastMessage() == "Error Opening the Destination File!";
            return std::int32_t(failed && ReadFile(name) == "old" ? 0 : 1);
        });
    EXPECT_EQ(result, 0);
}

// The names the folder sees made while a call writes a destination: a new
// file only under its own name, a replacement under a temporary one that is
// at once renamed over the old file.
TEST_F(DestinationFile, OnlyAReplacementHasAMomentaryNameOfItsOwn)
{
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, folder_.path().c_str(), IN_CREATE | IN_MOVED_FROM | IN_MOVED_TO), 0);
    const auto namesMade = [&] {
        std::vector<std::string> names;
        alignas(inotify_event) char events[4096];
        ssize_t size = 0;
        while ((size = read(watch, events, sizeof events)) > 0)
            for (char* at = events; at < events + size;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                const std::string eventName = event->name;
                const std::string kind = (event->mask & IN_CREATE) != 0 ? "create "
                    : (event->mask & IN_MOVED_FROM) != 0                ? "from "
                                                                        : "to ";
                names.push_back(kind + (eventName.rfind(".corvanel-", 0) == 0 ? ".corvanel-*" : eventName));
                at += sizeof(inotify_event) + event->len;
            }
        return names;
    };
    ASSERT_EQ(Encrypt(Path("new")), 0) << LastMessage();
    EXPECT_EQ(namesMade(), (std::vector<std::string> {"create new"}));
    ASSERT_EQ(Encrypt(Path("new")), 0) << LastMessage();
    EXPECT_EQ(namesMade(), (std::vector<std::string> {"create .corvanel-*", "from .corvanel-*", "to new"}));
    EXPECT_EQ(FailToDecrypt(Path("failed")), 1);
    EXPECT_EQ(namesMade(), (std::vector<std::string> {}));
    close(watch);
}

// In a sticky folder that others may write, another user may plant a file,
// a FIFO or a second name of a file under the name a privileged caller will
// write: the caller must refuse it, as the kernel's fs.protected_regular and
// fs.protected_fifos at 2 would refuse it, whether or not the kernel does.
// Elsewhere, and for the caller's or the folder owner's own file of one
// name, the call goes ahead.
TEST_F(DestinationFile, PlantedFileInASharedFolderIsRefused)
{
    if (geteuid() != 0) GTEST_SKIP() << "needs root to plant another user's files";
    enum class Kind { kFile, kFifo, kSecondName };
    struct Case {
        unsigned folderMode;
        Kind kind;
        uid_t owner;
        bool refused;
    };
    const Case cases[] = {
        {01777, Kind::kFile, kOtherUser, true},
        {01777, Kind::kFifo, kOtherUser, true},
        {01777, Kind::kSecondName, kOtherUser, true},
        {01777, Kind::kSecondName, 0, true},
        {01770, Kind::kFile, kOtherUser, true},
        {01777, Kind::kFile, 0, false},
        {01777, Kind::kFifo, 0, false},
        {00777, Kind::kFile, kOtherUser, false},
        {00777, Kind::kFifo, kOtherUser, false},
        {00777, Kind::kSecondName, kOtherUser, false},
    };
    const std::string shared = Path("shared");
    const std::string name = shared + "/out";
    for (const Case& test : cases) {
        const char* kinds[] = {"file", "FIFO", "second name"};
        SCOPED_TRACE(std::string(kinds[int(test.kind)]) + " of " + std::to_string(test.owner)
            + " in a folder " + std::to_string(test.folderMode));
        std::filesystem::remove_all(shared);
        std::filesystem::create_directory(shared);
        ASSERT_EQ(chmod(shared.c_str(), test.folderMode), 0);
        if (test.kind == Kind::kFifo) {
            ASSERT_EQ(mkfifo(name.c_str(), 0666), 0);
        } else {
            WriteFile(name, "old");
            chmod(name.c_str(), 0666);
        }
        if (test.kind == Kind::kSecondName) {
            ASSERT_EQ(link(name.c_str(), (shared + "/kept").c_str()), 0);
        }
        ASSERT_EQ(chown(name.c_str(), test.owner, test.owner), 0);
        // A FIFO's reader gets whatever is written, the planter's or ours.
        const int reader
            = test.kind == Kind::kFifo ? open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
        const std::int32_t result = Encrypt(name);
        if (test.refused) {
            EXPECT_EQ(result, 1);
            EXPECT_EQ(LastMessage(), "Error Opening the Destination File!");
        } else {
            EXPECT_EQ(result, 0) << LastMessage();
        }
        if (test.kind == Kind::kFifo) {
            std::string received(expected_.size() + 1, '\0');
            const ssize_t size = read(reader, received.data(), received.size());
            received.resize(size > 0 ? std::size_t(size) : 0);
            EXPECT_TRUE(received == (test.refused ? "" : expected_.substr(0, received.size())));
            EXPECT_EQ(received.empty(), test.refused);
            close(reader);
        } else {
            EXPECT_EQ(ReadFile(name) == expected_, !test.refused);
            EXPECT_EQ(ReadFile(name) == "old", test.refused);
        }
    }
    std::filesystem::remove_all(shared);
}

// The kernel strips a file capability from a file written to, and set-id
// bits where the writer lacks CAP_FSETID: given before the data, they would
// be lost, and a replaced program would stop working or lose its set-id. As
// root and as the file's unprivileged owner, the replacement keeps them.
TEST_F(DestinationFile, ReplacementKeepsSetIdBitsAndCapability)
{
    if (geteuid() != 0) GTEST_SKIP() << "needs root to give files to another user and set capabilities";
    chmod(folder_.path().c_str(), 0777);
    chmod(Path("plain").c_str(), 0644);
    const std::string name = Path("program");
    const vfs_cap_data capability = BindCapability();
    for (const unsigned mode : {04755u, 02755u, 06711u, 01755u}) {
        SCOPED_TRACE(std::to_string(mode));
        WriteFile(name, "old");
        ASSERT_EQ(chown(name.c_str(), kOtherUser, kOtherUser), 0);
        ASSERT_EQ(chmod(name.c_str(), mode), 0);
        if (setxattr(name.c_str(), "security.capability", &capability, XATTR_CAPS_SZ_2, 0) != 0)
            GTEST_SKIP() << "no file capabilities here";
        const std::string given = AttributeOf(name, "security.capability");
        ASSERT_EQ(Encrypt(name), 0) << LastMessage();
        EXPECT_TRUE(ReadFile(name) == expected_);
        EXPECT_EQ(ModeOf(name), mode);
        EXPECT_EQ(AttributeOf(name, "security.capability"), given);

        // The owner, who has no CAP_FSETID, replaces their own set-id file.
        removexattr(name.c_str(), "security.capability");
        ASSERT_EQ(chmod(name.c_str(), mode), 0);
        EXPECT_TRUE(HoldsForAnUnprivilegedUser(kOtherUser,
            [&] { return Encrypt(name) == 0 && ReadFile(name) == expected_ && ModeOf(name) == mode; }));
        EXPECT_EQ(ModeOf(name), mode);
    }
    EXPECT_EQ(NamesIn(folder_.path()), (std::vector<std::string> {"plain", "program"}));
}

// A write-out that reports an error (a server gone, a quota) comes before any
// name changes: the call fails and the old file stays as it was.
TEST_F(DestinationFile, WriteOutThatFailsLeavesTheOldFile)
{
    const std::string name = Path("destination");
    WriteFile(name, "old");
    FailNextWriteOut(EIO);
    EXPECT_EQ(Encrypt(name), 1);
    FailNextWriteOut(0);
    EXPECT_EQ(LastMessage(), "Error Writing the Destination File!");
    EXPECT_EQ(ReadFile(name), "old");
    EXPECT_EQ(NamesIn(folder_.path()), (std::vector<std::string> {"destination", "plain"}));
}

// A file of several names cannot be renamed over without parting it from its
// other names, so it is written in a temporary and copied into only once the
// call has succeeded: a failed call leaves every name with the old contents,
// a successful one every name with the new, the same file under each.
TEST_F(DestinationFile, FileOfSeveralNamesKeepsItsContentsWhenTheCallFails)
{
    const std::string name = Path("destination");
    const std::string other = Path("other name");
    const std::string old = RandomBytes(5000, 44);
    WriteFile(name, old);
    std::filesystem::create_hard_link(name, other);
    const ino_t file = FileNumberOf(name);

    EXPECT_EQ(FailToDecrypt(name), 1);
    EXPECT_TRUE(ReadFile(name) == old);
    EXPECT_TRUE(ReadFile(other) == old);

    // Shorter than the old contents: nothing of them is left at the end.
    ASSERT_EQ(Encrypt(name), 0) << LastMessage();
    EXPECT_TRUE(ReadFile(other) == expected_);
    EXPECT_EQ(FileNumberOf(name), file);
    EXPECT_EQ(FileNumberOf(other), file);
    EXPECT_EQ(NamesIn(folder_.path()), (std::vector<std::string> {"destination", "other name", "plain"}));
}

// A file the caller may write but whose owner it cannot give a replacement
// (another user's, writable by all) is copied into as a file of several
// names is: it keeps its owner, and the old contents after a failed call.
TEST_F(DestinationFile, FileOfAnotherOwnerIsCopiedIntoAndKeepsItsOwner)
{
    if (geteuid() != 0) GTEST_SKIP() << "needs root to give a file to another user";
    const std::string name = Path("shared file");
    WriteFile(name, "old");
    ASSERT_EQ(chown(name.c_str(), kOtherUser, kOtherUser), 0);
    ASSERT_EQ(chmod(name.c_str(), 0666), 0);
    chmod(folder_.path().c_str(), 0777);
    chmod(Path("plain").c_str(), 0644);
    EXPECT_TRUE(HoldsForAnUnprivilegedUser(kNobody, [&] {
        return FailToDecrypt(name) == 1 && ReadFile(name) == "old" && Encrypt(name) == 0
            && ReadFile(name) == expected_;
    }));
    struct stat status { };
    ASSERT_EQ(stat(name.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, kOtherUser);
    EXPECT_EQ(NamesIn(folder_.path()), (std::vector<std::string> {"plain", "shared file"}));
}

// A face that refuses to replace an existing file (the tool without --force)
// looks before the open; a file that another program puts at the name before
// the commit must stay as well, the call's bytes going nowhere.
TEST(DestinationCommit, KeepingExistingFilesRefusesOneThatAppearedMeanwhile)
{
    for (const bool keepExisting : {true, false}) {
        SCOPED_TRACE(keepExisting ? "keeping" : "replacing");
        TempFolder folder;
        const std::string name = folder.Path("output");
        FileNameChar endpointName[kFileNameCapacity];
        TakeFileName(endpointName, name.c_str());
        ::DestinationFile destination;
        ASSERT_TRUE(OpenDestinationStream(endpointName, destination));
        std::fputs("the call's bytes", destination.stream);
        WriteFile(name, "another program's file");
        const bool committed = CommitDestination(destination, keepExisting);
        const int error = errno;
        EXPECT_EQ(committed, !keepExisting);
        if (keepExisting) {
            EXPECT_EQ(error, EEXIST);
        }
        EXPECT_EQ(ReadFile(name), keepExisting ? "another program's file" : "the call's bytes");
        EXPECT_EQ(NamesIn(folder.path()), (std::vector<std::string> {"output"}));
    }
}

} // namespace
