// A batch over a folder another user can change: whatever that user puts in
// place of a file between the walk and the work, the tool reads only the
// files the walk saw, so it never decrypts root's own files into that
// user's reach.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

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
    // What the other user runs in that folder once the first output is
    // there: the walk has then listed every input and the last one is to
    // come.
    const char* swap;
};

// Every file under folder, links not followed, holding exactly bytes.
bool AnyFileHolds(const std::string& folder, const std::string& bytes)
{
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && !entry.is_symlink() && ReadFile(entry.path()) == bytes) return true;
    return false;
}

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

        // Enough of the other user's files before the last that the swap
        // comes while the batch is still at work.
        const std::string filler = StreamCiphertext(std::string(65536, 'f'), kPassword);
        for (int i = 0; i < 300; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "/a%03d.enc", i);
            WriteFile(shared + name, filler);
        }
        WriteFile(shared + "/z.enc", StreamCiphertext("the other user's own", kPassword));
        WriteFile(shared + "/sub/z.enc", StreamCiphertext("the other user's own", kPassword));
        std::filesystem::create_symlink("../private/z.enc", shared + "/zlink");
        std::filesystem::create_symlink("../private", shared + "/sublink");
        for (const auto& entry : std::filesystem::recursive_directory_iterator(shared))
            ASSERT_EQ(lchown(entry.path().c_str(), kOtherUser, kOtherUser), 0);
        ASSERT_EQ(chmod(shared.c_str(), swap.sharedMode), 0);
        if (swap.sharedOwnedByOther) {
            ASSERT_EQ(chown(shared.c_str(), kOtherUser, kOtherUser), 0);
        }

        const std::string other
            = "cd '" + shared + "' && timeout 60 sh -c 'while [ ! -e a000 ]; do :; done; " + swap.swap + "'";
        FILE* const swapper
            = popen(("setpriv --reuid " + std::to_string(kOtherUser) + " --regid "
                        + std::to_string(kOtherUser) + " --clear-groups sh -c \"" + other + "\"")
                        .c_str(),
                "r");
        ASSERT_NE(swapper, nullptr);
        const ToolResult batch
            = RunTool({{"decrypt", "-r", "--suffix", ".enc", "--pass", "pass:" + kPassword, shared}});
        ASSERT_EQ(pclose(swapper), 0) << swap.name;

        EXPECT_EQ(batch.status, 1) << swap.name;
        EXPECT_NE(
            batch.standardError.find(": replaced since its folder was read, not opened\n"), std::string::npos)
            << swap.name << ": the swap came too late\n"
            << batch.standardError;
        EXPECT_FALSE(AnyFileHolds(folder.Path(), kSecret)) << swap.name;
        EXPECT_TRUE(FileExists(shared + "/a299")) << swap.name;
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
    const ToolResult migrated = RunTool({{"migrate", "-r", "--suffix", ".enc", "--remove", "--work-factor",
        "16", "--pass", "pass:" + kPassword, shared}});
    ASSERT_EQ(pclose(swapper), 0);

    EXPECT_EQ(ReadFile(secret + "/z.enc"), roots) << migrated.standardError;
    EXPECT_NE(
        migrated.standardError.find("sub/z.enc: kept: changed while it was migrated"), std::string::npos)
        << migrated.standardError;
    EXPECT_EQ(migrated.status, 1);
}

} // namespace
