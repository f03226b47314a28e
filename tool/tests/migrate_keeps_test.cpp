// What migrate never loses: an old file whose age file is not proven, that
// changes while it is migrated, whose age file cannot have all it had, or
// that is a link stays; the age file keeps what the old file had; and a
// passphrase nobody could type is refused. The tool's test build
// (migrate_seam.h) makes each fault or change happen at the moment it must
// be caught, so that none depends on timing.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdlib>

#include "memory_streams.h"
#include "scratch_folder.h"
#include "seeded_bytes.h"
#include "tool_process.h"

namespace {

constexpr uid_t kOldOwner = 65534;
constexpr uid_t kOtherUser = 4322;

void EncryptOld(const ScratchFolder& folder, const std::string& name, const std::string& plain)
{
    WriteFile(folder / "plain", plain);
    const ToolResult made = RunTool({{"encrypt", "--pass", "pass:old pw", folder / "plain", folder / name}});
    ASSERT_EQ(made.status, 0) << made.standardError;
    unlink((folder / "plain").c_str());
}

std::vector<std::string> MigrateArguments(std::vector<std::string> more)
{
    std::vector<std::string> arguments = {"migrate", "--pass", "pass:old pw", "--work-factor", "10"};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

// The tests' build of the tool, its hooks set by the environment.
ToolResult RunSeamedTool(
    std::vector<std::string> arguments, std::vector<std::pair<std::string, std::string>> hooks)
{
    ToolRequest request {std::move(arguments)};
    request.program = CORVANEL_TOOL_WITH_MIGRATE_SEAM;
    request.environment = std::move(hooks);
    return RunTool(request);
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// A fault between the writing of the age file and its read-back: a proof
// that did not read the file back would miss the first two, one that
// compared lengths only the third.
TEST(MigrateKeeps, TheOldFileWhenTheAgeFileDoesNotProve)
{
    const struct {
        const char* fault;
        const char* message;
    } faults[] = {
        {"changed-byte", "old.enc.age: damaged or truncated age payload"},
        {"shortened", "old.enc.age: damaged or truncated age payload"},
        {"wrong-digest", "old.enc.age: does not read back as the old file's plaintext"},
    };
    for (const auto& each : faults) {
        ScratchFolder folder;
        EncryptOld(folder, "old.enc", RandomBytes(70'000, 81));
        const std::string old = ReadFile(folder / "old.enc");
        const ToolResult result = RunSeamedTool(
            MigrateArguments({"--remove", folder / "old.enc"}), {{"CORVANEL_PROOF_FAULT", each.fault}});
        EXPECT_EQ(result.status, 1) << each.fault << ": " << result.standardError;
        EXPECT_TRUE(Contains(result.standardError, each.message))
            << each.fault << ": " << result.standardError;
        EXPECT_TRUE(Contains(result.standardError, "corvanel: 0 done, 1 failed, 0 skipped\n"));
        EXPECT_EQ(ReadFile(folder / "old.enc"), old) << each.fault;
        EXPECT_EQ(folder.Names(), std::vector<std::string> {"old.enc"}) << each.fault;
    }
    // The same build without a fault proves and removes.
    ScratchFolder folder;
    EncryptOld(folder, "old.enc", "proven");
    const ToolResult clean = RunSeamedTool(MigrateArguments({"--remove", folder / "old.enc"}), {});
    ASSERT_EQ(clean.status, 0) << clean.standardError;
    EXPECT_EQ(folder.Names(), std::vector<std::string> {"old.enc.age"});
}

// Another program changes the old file after it was read and proven: in
// place as dd conv=notrunc does, by growing it, by a new time alone, by a
// new mode. The age file holds what was read, so none is written.
TEST(MigrateKeeps, AFileThatChangesDuringTheProof)
{
    const char* changes[] = {
        "printf X | dd of=\"$1\" bs=1 seek=100 conv=notrunc 2>/dev/null",
        "printf more >> \"$1\"",
        "touch -m -d 2003-04-05 \"$1\"",
        "chmod 0604 \"$1\"",
    };
    for (const char* change : changes) {
        ScratchFolder folder;
        EncryptOld(folder, "old.enc", RandomBytes(5000, 82));
        const ToolResult result = RunSeamedTool(
            MigrateArguments({"--remove", folder / "old.enc"}), {{"CORVANEL_AFTER_PROOF", change}});
        EXPECT_EQ(result.status, 1) << change;
        EXPECT_TRUE(Contains(result.standardError, "old.enc: changed while it was migrated"))
            << change << ": " << result.standardError;
        EXPECT_EQ(folder.Names(), std::vector<std::string> {"old.enc"}) << change;
    }
}

// The same change once the age file has its name, just before the old one
// would go: the old file stays with its new bytes, and the age file holds
// the version read. So does a file put in the old one's place.
TEST(MigrateKeeps, AFileThatChangesJustBeforeItsRemoval)
{
    const char* changes[] = {
        "printf X | dd of=\"$1\" bs=1 seek=100 conv=notrunc 2>/dev/null",
        "cp -p \"$1\" \"$1.copy\" && mv \"$1.copy\" \"$1\"",
    };
    for (const char* change : changes) {
        ScratchFolder folder;
        EncryptOld(folder, "old.enc", RandomBytes(5000, 83));
        const ToolResult result = RunSeamedTool(
            MigrateArguments({"--remove", folder / "old.enc"}), {{"CORVANEL_BEFORE_REMOVAL", change}});
        EXPECT_EQ(result.status, 1) << change;
        EXPECT_TRUE(Contains(result.standardError, "old.enc: kept: changed while it was migrated"))
            << change << ": " << result.standardError;
        EXPECT_TRUE(FileExists(folder / "old.enc")) << change;
        EXPECT_EQ(DecryptAgeFile(ReadFile(folder / "old.enc.age"), "old pw").plain, RandomBytes(5000, 83));
    }
}

struct FileStatus {
    struct stat status { };
    std::string attribute;
    std::string acl;
};

FileStatus StatusOf(const std::string& path)
{
    FileStatus found;
    EXPECT_EQ(stat(path.c_str(), &found.status), 0) << path;
    char value[64] = {};
    const ssize_t size = getxattr(path.c_str(), "user.note", value, sizeof value);
    if (size > 0) found.attribute.assign(value, std::size_t(size));
    const ToolResult acl
        = RunTool({{"--omit-header", "--absolute-names", path}, {}, {}, {}, {}, {}, "getfacl"});
    found.acl = acl.standardOutput;
    return found;
}

// As cp -a keeps them: a file of another user, private, of 2003, with a
// user attribute and an ACL entry, migrated by root.
TEST(MigrateKeeps, WhatTheOldFileHadInTheAgeFile)
{
    if (geteuid() != 0) GTEST_SKIP() << "a file of another user needs root";
    if (std::system("command -v setfacl >/dev/null") != 0) GTEST_SKIP() << "setfacl is in Debian's acl";
    ScratchFolder folder;
    EncryptOld(folder, "old.enc", "the department's archive");
    const std::string old = folder / "old.enc";
    ASSERT_EQ(chown(old.c_str(), kOldOwner, kOldOwner), 0);
    ASSERT_EQ(chmod(old.c_str(), 0640), 0);
    ASSERT_EQ(setxattr(old.c_str(), "user.note", "kept", 4, 0), 0) << "user attributes on the scratch folder";
    ASSERT_EQ(std::system(("setfacl -m u:" + std::to_string(kOtherUser) + ":r '" + old + "'").c_str()), 0);
    ASSERT_EQ(std::system(("touch -a -d '2003-02-03 04:05:06.123456789' '" + old
                  + "' && touch -m -d "
                    "'2003-06-07 08:09:10.987654321' '"
                  + old + "'")
                              .c_str()),
        0);
    const FileStatus before = StatusOf(old);
    ASSERT_NE(before.acl.find("user:" + std::to_string(kOtherUser) + ":r--"), std::string::npos)
        << before.acl;

    const ToolResult migrated = RunTool({MigrateArguments({"--remove", old})});
    ASSERT_EQ(migrated.status, 0) << migrated.standardError;
    EXPECT_TRUE(Contains(migrated.standardError, "old.enc: migrated (old file removed) into"));
    EXPECT_FALSE(FileExists(old));
    const FileStatus age = StatusOf(old + ".age");
    EXPECT_EQ(age.status.st_uid, kOldOwner);
    EXPECT_EQ(age.status.st_gid, kOldOwner);
    EXPECT_EQ(age.status.st_mode & 07777, before.status.st_mode & 07777);
    EXPECT_EQ(age.status.st_mtim.tv_sec, before.status.st_mtim.tv_sec);
    EXPECT_EQ(age.status.st_mtim.tv_nsec, before.status.st_mtim.tv_nsec);
    EXPECT_EQ(age.status.st_atim.tv_sec, before.status.st_atim.tv_sec);
    EXPECT_EQ(age.attribute, "kept");
    EXPECT_EQ(age.acl, before.acl);
    EXPECT_EQ(DecryptAgeFile(ReadFile(old + ".age"), "old pw").plain, "the department's archive");
}

// A user who may read another user's old file but not give it away: the
// age file is still written, the line says what it lacks, and --remove
// keeps the old file.
TEST(MigrateKeeps, TheOldFileWhenTheAgeFileCannotHaveItsOwner)
{
    if (geteuid() != 0) GTEST_SKIP() << "another user's file needs root";
    ScratchFolder folder;
    ASSERT_EQ(chmod(folder.Path().c_str(), 0777), 0);
    EncryptOld(folder, "old.enc", "read by the group");
    ASSERT_EQ(chown((folder / "old.enc").c_str(), kOldOwner, kOldOwner), 0);
    ASSERT_EQ(chmod((folder / "old.enc").c_str(), 0644), 0);
    for (const bool remove : {false, true}) {
        std::vector<std::string> arguments = {"--reuid", std::to_string(kOtherUser), "--regid",
            std::to_string(kOldOwner), "--clear-groups", CORVANEL_TOOL};
        for (const std::string& argument : MigrateArguments({"--force", folder / "old.enc"}))
            arguments.push_back(argument);
        if (remove) arguments.insert(arguments.end() - 1, "--remove");
        ToolRequest request {arguments};
        request.program = "setpriv";
        const ToolResult result = RunTool(request);
        EXPECT_EQ(result.status, 0) << result.standardError;
        const std::string line = remove
            ? "old.enc: migrated (old file kept: the age file could not be given its owner and extended "
              "attributes) into"
            : "old.enc: migrated (without the old file's owner and extended attributes) into";
        EXPECT_TRUE(Contains(result.standardError, line)) << result.standardError;
        EXPECT_TRUE(FileExists(folder / "old.enc"));
        struct stat age { };
        ASSERT_EQ(stat((folder / "old.enc.age").c_str(), &age), 0);
        EXPECT_EQ(age.st_uid, kOtherUser);
        EXPECT_EQ(age.st_gid, kOldOwner);
        EXPECT_EQ(age.st_mode & 07777, 0644u);
    }
}

// A link named as INPUT is read through, its age file put beside the link,
// and never followed for removal; a link to nothing leaves no age file.
TEST(MigrateKeeps, TheFileALinkNames)
{
    ScratchFolder folder;
    EncryptOld(folder, "real.enc", "behind a link");
    ASSERT_EQ(symlink("real.enc", (folder / "link.enc").c_str()), 0);
    ASSERT_EQ(symlink("missing.enc", (folder / "dangling.enc").c_str()), 0);
    const ToolResult migrated = RunTool({MigrateArguments({"--remove", folder / "link.enc"})});
    ASSERT_EQ(migrated.status, 0) << migrated.standardError;
    EXPECT_TRUE(Contains(migrated.standardError,
        "link.enc: migrated (old file kept: a symbolic link, which is not followed for removal) into"))
        << migrated.standardError;
    EXPECT_EQ(DecryptAgeFile(ReadFile(folder / "link.enc.age"), "old pw").plain, "behind a link");
    EXPECT_TRUE(FileExists(folder / "real.enc"));
    struct stat link { };
    EXPECT_EQ(lstat((folder / "link.enc").c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));

    const ToolResult dangling = RunTool({MigrateArguments({"--remove", folder / "dangling.enc"})});
    EXPECT_EQ(dangling.status, 1);
    EXPECT_FALSE(FileExists(folder / "dangling.enc.age"));
}

// A password of raw bytes (a file in cp1252) opens the old file, but as an
// age passphrase nobody could type it on a UTF-8 terminal.
TEST(MigrateKeeps, APassphraseThatCanBeTyped)
{
    ScratchFolder folder;
    WriteFile(folder / "plain", "from a Windows host");
    WriteFile(folder / "password", "M\xfcller\n");
    const std::string password = "file:" + folder / "password";
    ASSERT_EQ(RunTool({{"encrypt", "--pass", password, folder / "plain", folder / "old.enc"}}).status, 0);
    const ToolResult refused
        = RunTool({{"migrate", "--pass", password, "--work-factor", "10", folder / "old.enc"}});
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(Contains(refused.standardError, "not be UTF-8")) << refused.standardError;
    EXPECT_TRUE(Contains(refused.standardError, "--new-pass")) << refused.standardError;
    EXPECT_FALSE(FileExists(folder / "old.enc.age"));

    const ToolResult given = RunTool({{"migrate", "--pass", password, "--new-pass", "pass:M\xc3\xbcller",
        "--work-factor", "10", folder / "old.enc"}});
    ASSERT_EQ(given.status, 0) << given.standardError;
    EXPECT_EQ(DecryptAgeFile(ReadFile(folder / "old.enc.age"), "M\xc3\xbcller").plain, "from a Windows host");
}

} // namespace
