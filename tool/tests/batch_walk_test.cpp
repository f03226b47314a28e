// A batch over a folder another user can change: whatever that user puts in
// place of a file between the walk and the work, the tool reads only the
// files the walk saw, so it never decrypts root's own files into that
// user's reach.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "ciphertext_fixtures.h"
#include "scratch_folder.h"
#include "tool_process.h"

namespace {

constexpr uid_t kOtherUser = 4321;
const std::string kPassword = "root's password";
const std::string kSecret = "root's own plaintext, which the other user must never read";

struct Swap {
    const char* name;
    mode_t sharedMode; // of the folder the batch walks
    bool sharedOwnedByOther;
    // What the other user runs in that folder while the batch is held at its
    // first input: the walk has then listed every input, and the last one is
    // to come.
    const char* swap;
};

// Every file under folder, links not followed, holding exactly bytes.
bool AnyFileHolds(const std::string& folder, const std::string& bytes)
{
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && !entry.is_symlink() && ReadFile(entry.path()) == bytes) return true;
    return false;
}

int AsOtherUser(const std::string& folder, const std::string& command)
{
    return std::system(("setpriv --reuid " + std::to_string(kOtherUser) + " --regid "
        + std::to_string(kOtherUser) + " --clear-groups sh -c \"cd '" + folder + "' && " + command + "\"")
                           .c_str());
}

// The batch's first output is a FIFO of root's own, which the batch (with
// --force) writes directly: it waits there, after the walk and before every
// other input, until the test has swapped the file and reads what fills the
// pipe.
TEST(BatchWalk, AFileSwappedAfterTheWalkIsNotRead)
{
    if (geteuid() != 0) GTEST_SKIP() << "another user's folder needs root";
    const Swap swaps[] = {
        {"a file in a sticky shared folder", 01777, false, "mv -T zlink z.enc"},
        {"a file in the other user's folder", 0755, true, "mv -T zlink z.enc"},
        {"a folder in the other user's folder", 0755, true, "mv -T sub subold && mv -T sublink sub"},
    };
    for (const Swap& swap : swaps) {
        ScratchFolder folder;
        ASSERT_EQ(chmod(folder.Path().c_str(), 0755), 0);
        const std::string shared = folder / "shared";
        const std::string secret = folder / "private";
        std::filesystem::create_directories(shared + "/sub");
        std::filesystem::create_directory(secret);
        ASSERT_EQ(chmod(secret.c_str(), 0700), 0);
        WriteFile(secret + "/z.enc", StreamCiphertext(kSecret, kPassword));

        const std::string firstInput(1024 * 1024, 'a');
        WriteFile(shared + "/a.enc", StreamCiphertext(firstInput, kPassword));
        WriteFile(shared + "/z.enc", StreamCiphertext("the other user's own", kPassword));
        WriteFile(shared + "/sub/z.enc", StreamCiphertext("the other user's own", kPassword));
        std::filesystem::create_symlink("../private/z.enc", shared + "/zlink");
        std::filesystem::create_symlink("../private", shared + "/sublink");
        for (const auto& entry : std::filesystem::recursive_directory_iterator(shared))
            ASSERT_EQ(lchown(entry.path().c_str(), kOtherUser, kOtherUser), 0);
        ASSERT_EQ(mkfifo((shared + "/a").c_str(), 0600), 0);
        ASSERT_EQ(chmod(shared.c_str(), swap.sharedMode), 0);
        if (swap.sharedOwnedByOther) {
            ASSERT_EQ(chown(shared.c_str(), kOtherUser, kOtherUser), 0);
        }

        std::atomic<bool> batchEnded {false};
        bool swappedWhileHeld = false;
        std::string first;
        std::thread holder([&] {
            // Opens once the batch opens its first output to write.
            const int held = open((shared + "/a").c_str(), O_RDONLY | O_CLOEXEC);
            if (held < 0) return;
            swappedWhileHeld = !batchEnded && AsOtherUser(shared, swap.swap) == 0;
            char bytes[4096];
            ssize_t size = 0;
            while ((size = read(held, bytes, sizeof bytes)) > 0) first.append(bytes, std::size_t(size));
            close(held);
        });
        const ToolResult batch = RunTool({{"decrypt", "-j", "1", "-r", "--force", "--suffix", ".enc",
            "--pass", "pass:" + kPassword, shared}});
        batchEnded = true;
        // A holder that never met the batch waits in its open no longer.
        const int release = open((shared + "/a").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (release >= 0) close(release);
        holder.join();
        if (!swappedWhileHeld)
            GTEST_SKIP() << swap.name << ": the batch never waited at its first output\n"
                         << batch.standardError;

        EXPECT_TRUE(first == firstInput) << swap.name;
        EXPECT_EQ(batch.status, 1) << swap.name;
        EXPECT_NE(
            batch.standardError.find(": replaced since its folder was read, not opened\n"), std::string::npos)
            << swap.name << "\n"
            << batch.standardError;
        EXPECT_FALSE(AnyFileHolds(folder.Path(), kSecret)) << swap.name;
    }
}

// --output-dir under a sticky shared folder: another user's link at the name
// of a folder to be made must not make root make that folder, and write
// there, where the link points. Root's own link there is followed.
TEST(BatchWalk, OutputFoldersAreNotMadeThroughAnotherUsersLink)
{
    if (geteuid() != 0) GTEST_SKIP() << "another user's link needs root";
    for (const uid_t linkOwner : {kOtherUser, uid_t(0)}) {
        SCOPED_TRACE("link of " + std::to_string(linkOwner));
        ScratchFolder folder;
        const std::string shared = folder / "shared";
        const std::string elsewhere = folder / "elsewhere";
        std::filesystem::create_directories(folder / "docs/y");
        std::filesystem::create_directory(shared);
        std::filesystem::create_directory(elsewhere);
        ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
        WriteFile(folder / "docs/y/letter", "root's letter");
        std::filesystem::create_symlink("../elsewhere", shared + "/docs");
        ASSERT_EQ(lchown((shared + "/docs").c_str(), linkOwner, linkOwner), 0);

        const ToolResult batch = RunTool({{"encrypt", "-r", "--suffix", ".enc", "--pass", "pass:" + kPassword,
            "--output-dir", shared, folder / "docs"}});
        if (linkOwner == 0) {
            EXPECT_EQ(batch.status, 0) << batch.standardError;
            EXPECT_TRUE(FileExists(elsewhere + "/y/letter.enc"));
        } else {
            EXPECT_EQ(batch.status, 1);
            EXPECT_NE(batch.standardError.find(shared + "/docs/y: permission denied\n"), std::string::npos)
                << batch.standardError;
            EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
        }
    }
}

// migrate --remove takes the old file away by its name once its age file is
// proven: a folder on the way swapped for a link meanwhile must not send the
// removal to root's own file of that name.
TEST(BatchWalk, MigrateRemovesOnlyTheFileItRead)
{
    if (geteuid() != 0) GTEST_SKIP() << "another user's folder needs root";
    ScratchFolder folder;
    ASSERT_EQ(chmod(folder.Path().c_str(), 0755), 0);
    const std::string shared = folder / "shared";
    const std::string secret = folder / "private";
    std::filesystem::create_directories(shared + "/sub");
    std::filesystem::create_directory(secret);
    ASSERT_EQ(chmod(secret.c_str(), 0700), 0);
    const std::string roots = StreamCiphertext(kSecret, kPassword);
    WriteFile(secret + "/z.enc", roots);
    WriteFile(shared + "/sub/z.enc", StreamCiphertext("the other user's own", kPassword));
    std::filesystem::create_symlink("../private", shared + "/sublink");
    // Read before it was last changed: the first read of it shows (relatime).
    ASSERT_EQ(std::system(("touch -a -d 2000-01-01 '" + shared + "/sub/z.enc'").c_str()), 0);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(shared))
        ASSERT_EQ(lchown(entry.path().c_str(), kOtherUser, kOtherUser), 0);
    ASSERT_EQ(chown(shared.c_str(), kOtherUser, kOtherUser), 0);

    // Once migrate has read the old file, the proof's key derivation is still
    // to come before the removal.
    const std::string other = "cd '" + shared
        + "' && timeout 60 sh -c 'while [ \\$(stat -c %X sub/z.enc) -lt 1000000000 ]; do :; done; "
          "mv -T sub subold && mv -T sublink sub'";
    FILE* const swapper = popen(("setpriv --reuid " + std::to_string(kOtherUser) + " --regid "
                                    + std::to_string(kOtherUser) + " --clear-groups sh -c \"" + other + "\"")
                                    .c_str(),
        "r");
    ASSERT_NE(swapper, nullptr);
    const ToolResult migrated = RunTool({{"migrate", "-j", "1", "-r", "--suffix", ".enc", "--remove",
        "--work-factor", "16", "--pass", "pass:" + kPassword, shared}});
    ASSERT_EQ(pclose(swapper), 0);

    EXPECT_EQ(ReadFile(secret + "/z.enc"), roots) << migrated.standardError;
    EXPECT_NE(
        migrated.standardError.find("sub/z.enc: kept: changed while it was migrated"), std::string::npos)
        << migrated.standardError;
    EXPECT_EQ(migrated.status, 1);
}

} // namespace
