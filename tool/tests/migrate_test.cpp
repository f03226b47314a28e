// migrate: old files into age files that Debian's age reads back to the old
// plaintext (on a pseudo-terminal, where age reads its passphrase); nothing
// left behind by a failure; --remove only once the age file is proven.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "ciphertext_fixtures.h"
#include "memory_streams.h"
#include "missing_program.h"
#include "scratch_folder.h"
#include "seeded_bytes.h"
#include "tool_process.h"

namespace {

// age's prompts, on its terminal.
TerminalResult AgeDecrypts(
    const ScratchFolder& folder, const std::string& file, const std::string& passphrase)
{
    return RunProgramOnTerminal(
        "age", {"-d", "-o", "age-back", file}, {{"Enter passphrase: ", passphrase}}, folder.Path());
}

void EncryptOld(const ScratchFolder& folder, const std::string& name, const std::string& plain)
{
    WriteFile(folder / (name + ".plain"), plain);
    const ToolResult made
        = RunTool({{"encrypt", "--pass", "pass:old pw", folder / (name + ".plain"), folder / name}});
    ASSERT_EQ(made.status, 0) << made.standardError;
}

// A text of many pieces with runs of the marker byte inside it, which the
// piece codec must keep apart from its own markers; repeats of the runs make
// it long enough for identify to tell its form.
std::string PieceText(int repeats)
{
    std::string text = "runs of the marker:";
    for (int repeat = 0; repeat < repeats; ++repeat)
        for (std::size_t run = 1; run <= 11; ++run) text += std::string(run, '\xa7') + " and text ";
    return text;
}

void EncryptOldText(const ScratchFolder& folder, const std::string& name, const std::string& text)
{
    ToolRequest request {{"encrypt-text", "--pass", "pass:old pw", "-o", folder / name}};
    request.standardInput = text;
    const ToolResult made = RunTool(request);
    ASSERT_EQ(made.status, 0) << made.standardError;
}

std::vector<std::string> MigrateArguments(std::vector<std::string> more)
{
    std::vector<std::string> arguments = {"migrate", "--pass", "pass:old pw", "--work-factor", "10"};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

TEST(Migrate, AgeReadsEveryMigratedFileBackToTheOldPlaintext)
{
    if (const std::string missing = MissingProgram("age", "age"); !missing.empty()) GTEST_SKIP() << missing;
    ScratchFolder folder;
    const std::pair<std::string, std::size_t> sizes[] = {{"empty", 0}, {"one", 1}, {"n999", 999},
        {"n1000", 1000}, {"chunk-and-one", 64 * 1024 + 1}, {"three-mb", 3'000'000}};
    std::vector<std::string> inputs;
    std::uint32_t seed = 51;
    for (const auto& [name, size] : sizes) {
        EncryptOld(folder, name, RandomBytes(size, seed++));
        inputs.push_back(folder / name);
    }
    const ToolResult migrated = RunTool({MigrateArguments(
        {"--new-pass", "pass:new pw", inputs[0], inputs[1], inputs[2], inputs[3], inputs[4], inputs[5]})});
    ASSERT_EQ(migrated.status, 0) << migrated.standardError;
    EXPECT_NE(
        migrated.standardError.find("corvanel: " + inputs[0] + ": migrated into " + inputs[0] + ".age\n"),
        std::string::npos)
        << migrated.standardError;
    EXPECT_NE(migrated.standardError.find("\ncorvanel: 6 done, 0 failed, 0 skipped\n"), std::string::npos)
        << migrated.standardError;
    for (const auto& [name, size] : sizes) {
        const std::string plain = ReadFile(folder / (name + ".plain"));
        ASSERT_EQ(ReadFile(folder / (name + ".age")).rfind("age-encryption.org/v1\n-> scrypt ", 0), 0u);
        const TerminalResult back = AgeDecrypts(folder, name + ".age", "new pw");
        ASSERT_EQ(back.status, 0) << name << ": " << back.screen;
        EXPECT_TRUE(ReadFile(folder / "age-back") == plain) << name;
        EXPECT_TRUE(FileExists(folder / name)) << "without --remove the old file stays";

        // And our own decrypt reads it, for those without age.
        const ToolResult ours
            = RunTool({{"decrypt", "--pass", "pass:new pw", folder / (name + ".age"), "-"}});
        ASSERT_EQ(ours.status, 0) << ours.standardError;
        EXPECT_TRUE(ours.standardOutput == plain) << name;
    }
}

TEST(Migrate, PieceFormFileWithMarkerRunsIsFoundAndComesBackWhole)
{
    if (const std::string missing = MissingProgram("age", "age"); !missing.empty()) GTEST_SKIP() << missing;
    ScratchFolder folder;
    EncryptOldText(folder, "piece.enc", PieceText(20));
    ASSERT_GE(ReadFile(folder / "piece.enc").size(), 3536u) << "too short for identify to tell";
    const ToolResult migrated = RunTool({MigrateArguments({folder / "piece.enc"})});
    ASSERT_EQ(migrated.status, 0) << migrated.standardError;
    const TerminalResult back = AgeDecrypts(folder, "piece.enc.age", "old pw");
    ASSERT_EQ(back.status, 0) << back.screen;
    EXPECT_EQ(ReadFile(folder / "age-back"), PieceText(20));
}

// A file too short for its bytes to tell its form is taken in the layout
// that the password opens, as decrypt takes it. A stream file whose
// plaintext begins with the marker is the stream form, since the piece
// encoding of what the piece reading leaves does not give its bytes back;
// a one-window piece text whose piece needed markers reads both ways, to
// different bytes, and needs --form.
TEST(Migrate, ShortFilesTakeTheLayoutThePasswordOpens)
{
    ScratchFolder folder;
    EncryptOldText(folder, "short.enc", PieceText(1));
    ASSERT_LT(ReadFile(folder / "short.enc").size(), 3536u);
    const ToolResult found = RunTool({MigrateArguments({folder / "short.enc"})});
    ASSERT_EQ(found.status, 0) << found.standardError;
    EXPECT_EQ(DecryptAgeFile(ReadFile(folder / "short.enc.age"), "old pw").plain, PieceText(1));
    ASSERT_EQ(RunTool({MigrateArguments({"--force", "--form", "piece", folder / "short.enc"})}).status, 0);
    EXPECT_EQ(DecryptAgeFile(ReadFile(folder / "short.enc.age"), "old pw").plain, PieceText(1));

    EncryptOld(folder, "marker.enc", "\xa7 begins this one");
    const ToolResult marker = RunTool({MigrateArguments({folder / "marker.enc"})});
    ASSERT_EQ(marker.status, 0) << marker.standardError;
    EXPECT_EQ(DecryptAgeFile(ReadFile(folder / "marker.enc.age"), "old pw").plain, "\xa7 begins this one");

    std::string text;
    std::uint32_t seed = 70;
    do text = RandomBytes(40, seed++, 1);
    while (StreamCiphertext(text, "old pw").find('\0') == std::string::npos || text[0] == '\xa7');
    WriteFile(folder / "marked.enc", PieceCiphertext(text, "old pw"));
    const ToolResult marked = RunTool({MigrateArguments({folder / "marked.enc"})});
    EXPECT_EQ(marked.status, 1);
    EXPECT_NE(marked.standardError.find("give --form stream or --form piece"), std::string::npos)
        << marked.standardError;
    EXPECT_FALSE(FileExists(folder / "marked.enc.age"));
    ASSERT_EQ(RunTool({MigrateArguments({"--form", "piece", folder / "marked.enc"})}).status, 0);
    EXPECT_EQ(DecryptAgeFile(ReadFile(folder / "marked.enc.age"), "old pw").plain, text);

    ASSERT_EQ(RunTool({{"encrypt", "--armor", "--pass", "pass:old pw", folder / "marker.enc.age",
                          folder / "armoured.enc"}})
                  .status,
        0);
    ASSERT_EQ(RunTool({MigrateArguments({folder / "armoured.enc"})}).status, 0);
    EXPECT_EQ(DecryptAgeFile(ReadFile(folder / "armoured.enc.age"), "old pw").plain,
        ReadFile(folder / "marker.enc.age"));
}

// A folder holds more than old files: random files of whole blocks, which
// pass the old password's padding check one time in 256, and age files
// under any name. -r takes only the names --suffix gives, and never an age
// file; named age files are skipped too.
TEST(Migrate, RecursiveTakesOnlyTheSuffixAndNeverAnAgeFile)
{
    ScratchFolder folder;
    ASSERT_EQ(mkdir((folder / "docs").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((folder / "docs/inner").c_str(), 0700), 0);
    EncryptOld(folder, "docs/a.enc", RandomBytes(5000, 63));
    EncryptOld(folder, "docs/inner/b.enc", RandomBytes(6000, 64));
    for (const char* plain : {"docs/a.enc.plain", "docs/inner/b.enc.plain"}) unlink((folder / plain).c_str());
    for (std::uint32_t seed = 0; seed < 40; ++seed)
        WriteFile(folder / ("docs/random" + std::to_string(seed)), RandomBytes(8 * (seed + 1), 900 + seed));
    WriteFile(folder / "docs/age.enc", AgeFileOf("an age file named as an old one", "old pw", 10));
    WriteFile(folder / "docs/armoured.enc", "-----BEGIN AGE ENCRYPTED FILE-----\nYWdlLWVuY3J5cHRpb24u\n");
    const std::vector<std::string> before = folder.Names();

    const ToolResult refused = RunTool({MigrateArguments({"-r", "--remove", folder / "docs"})});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.standardError.find("-r goes with --suffix SUFFIX"), std::string::npos)
        << refused.standardError;
    EXPECT_EQ(folder.Names(), before);

    const ToolResult vault = RunTool(
        {MigrateArguments({"-r", "--suffix", ".enc", "--output-dir", folder / "vault", folder / "docs"})});
    ASSERT_EQ(vault.status, 0) << vault.standardError;
    EXPECT_EQ(DecryptAgeFile(ReadFile(folder / "vault/docs/inner/b.enc.age"), "old pw").plain,
        RandomBytes(6000, 64));

    const ToolResult removed
        = RunTool({MigrateArguments({"-r", "--suffix", ".enc", "--remove", folder / "docs"})});
    ASSERT_EQ(removed.status, 0) << removed.standardError;
    for (const char* line :
        {"docs/random7: does not end in .enc, skipped\n", "docs/age.enc: already an age file, skipped\n",
            "docs/armoured.enc: already an age file, skipped\n", "corvanel: 2 done, 0 failed, 42 skipped\n"})
        EXPECT_NE(removed.standardError.find(line), std::string::npos) << line << removed.standardError;
    EXPECT_FALSE(FileExists(folder / "docs/a.enc"));
    EXPECT_EQ(DecryptAgeFile(ReadFile(folder / "docs/a.enc.age"), "old pw").plain, RandomBytes(5000, 63));
    for (std::uint32_t seed = 0; seed < 40; ++seed)
        EXPECT_EQ(ReadFile(folder / ("docs/random" + std::to_string(seed))),
            RandomBytes(8 * (seed + 1), 900 + seed));
    EXPECT_EQ(
        DecryptAgeFile(ReadFile(folder / "docs/age.enc"), "old pw").plain, "an age file named as an old one");
    EXPECT_FALSE(FileExists(folder / "docs/age.enc.age"));

    const ToolResult named = RunTool({MigrateArguments({"--remove", folder / "docs/age.enc"})});
    EXPECT_EQ(named.status, 0) << named.standardError;
    EXPECT_NE(named.standardError.find("corvanel: 0 done, 0 failed, 1 skipped\n"), std::string::npos)
        << named.standardError;
    EXPECT_TRUE(FileExists(folder / "docs/age.enc"));
}

TEST(Migrate, WithoutNewPassAndWithoutTerminalTheOldPasswordIsThePassphrase)
{
    ScratchFolder folder;
    EncryptOld(folder, "old.enc", "some plaintext");
    ASSERT_EQ(RunTool({MigrateArguments({folder / "old.enc"})}).status, 0);
    EXPECT_EQ(DecryptAgeFile(ReadFile(folder / "old.enc.age"), "old pw").plain, "some plaintext");
}

// A host in cp1252 made the old file from the password's cp1252 bytes; age
// is given the passphrase as typed, in UTF-8.
TEST(Migrate, PasswordEncodingAppliesToTheOldPasswordOnly)
{
    ScratchFolder folder;
    WriteFile(folder / "plain", "written by a Windows host");
    ASSERT_EQ(
        RunTool({{"encrypt", "--pass", "pass:M\xfcller", folder / "plain", folder / "old.enc"}}).status, 0);
    const ToolResult migrated = RunTool({{"migrate", "--pass", "pass:M\xc3\xbcller", "--password-encoding",
        "cp1252", "--work-factor", "10", folder / "old.enc"}});
    ASSERT_EQ(migrated.status, 0) << migrated.standardError;
    EXPECT_EQ(
        DecryptAgeFile(ReadFile(folder / "old.enc.age"), "M\xc3\xbcller").plain, "written by a Windows host");
}

TEST(Migrate, AnEmptyPassphraseNeedsAllowEmptyPassword)
{
    ScratchFolder folder;
    WriteFile(folder / "plain", "once without a password");
    ASSERT_EQ(RunTool({{"encrypt", "--allow-empty-password", "--pass", "pass:", folder / "plain",
                          folder / "old.enc"}})
                  .status,
        0);
    const ToolResult refused
        = RunTool({{"migrate", "--pass", "pass:", "--work-factor", "10", folder / "old.enc"}});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.standardError.find("the age passphrase is empty"), std::string::npos)
        << refused.standardError;
    EXPECT_FALSE(FileExists(folder / "old.enc.age"));
    ASSERT_EQ(RunTool({{"migrate", "--allow-empty-password", "--pass", "pass:", "--work-factor", "10",
                          folder / "old.enc"}})
                  .status,
        0);
    EXPECT_EQ(DecryptAgeFile(ReadFile(folder / "old.enc.age"), "").plain, "once without a password");
}

TEST(Migrate, OutputDirHoldsTheAgeFiles)
{
    ScratchFolder folder;
    EncryptOld(folder, "old.enc", "some plaintext");
    ASSERT_EQ(mkdir((folder / "out").c_str(), 0700), 0);
    const ToolResult migrated
        = RunTool({MigrateArguments({"--output-dir", folder / "out", folder / "old.enc"})});
    ASSERT_EQ(migrated.status, 0) << migrated.standardError;
    EXPECT_EQ(DecryptAgeFile(ReadFile(folder / "out/old.enc.age"), "old pw").plain, "some plaintext");
    EXPECT_FALSE(FileExists(folder / "old.enc.age"));
}

// The age file has the old file's mode as it was, whatever the umask and
// whatever the age file it replaces with --force had: a private old file
// gets a private age file, and a shared one stays shared.
TEST(Migrate, AgeFileHasTheOldFilesMode)
{
    const struct {
        mode_t old;
        mode_t mask;
        bool replaces;
    } cases[] = {
        {0600, 022, false},
        {0640, 022, false},
        {0444, 022, false},
        {0666, 022, false},
        {0644, 077, false},
        {0600, 022, true},
        {0666, 022, true},
        {01640, 077, false},
    };
    for (const auto& each : cases) {
        ScratchFolder folder;
        EncryptOld(folder, "old.enc", "kept private");
        ASSERT_EQ(chmod((folder / "old.enc").c_str(), each.old), 0);
        std::vector<std::string> arguments = {folder / "old.enc"};
        if (each.replaces) {
            WriteFile(folder / "old.enc.age", "an earlier age file");
            ASSERT_EQ(chmod((folder / "old.enc.age").c_str(), 0604), 0);
            arguments.insert(arguments.begin(), "--force");
        }
        const mode_t umaskBefore = umask(each.mask);
        const ToolResult migrated = RunTool({MigrateArguments(arguments)});
        umask(umaskBefore);
        ASSERT_EQ(migrated.status, 0) << migrated.standardError;
        struct stat age { };
        ASSERT_EQ(stat((folder / "old.enc.age").c_str(), &age), 0);
        EXPECT_EQ(age.st_mode & 07777, each.old) << std::oct << each.old << " " << each.mask;
        EXPECT_EQ(DecryptAgeFile(ReadFile(folder / "old.enc.age"), "old pw").plain, "kept private");
    }
}

// Every failure leaves the old file as it was and no age file, --remove or not.
TEST(Migrate, FailuresLeaveTheOldFileAndNoAgeFile)
{
    ScratchFolder folder;
    EncryptOld(folder, "old.enc", RandomBytes(5000, 61));
    const std::string old = ReadFile(folder / "old.enc");
    WriteFile(folder / "taken.enc.age", "someone's file");
    const std::vector<std::string> before = folder.Names();
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } failures[] = {
        {{"migrate", "-v", "--pass", "pass:wrong", "--work-factor", "10", "--remove", folder / "old.enc"},
            "old.enc: wrong password or damaged file (Error 80090005 during CryptDecrypt!"},
        {{"migrate", "--pass", "pass:wrong", "--work-factor", "10", folder / "old.enc"},
            "old.enc: wrong password or damaged file"},
        {MigrateArguments({"--form", "piece", "--remove", folder / "old.enc"}), "old.enc"},
        {MigrateArguments({"--remove", "--output-dir", folder / "old.enc", folder / "old.enc"}), "old.enc"},
    };
    for (const auto& failure : failures) {
        const ToolResult result = RunTool({failure.arguments});
        EXPECT_EQ(result.status, 1) << testing::PrintToString(failure.arguments);
        EXPECT_NE(result.standardError.find(failure.message), std::string::npos) << result.standardError;
        EXPECT_NE(result.standardError.find("corvanel: 0 done, 1 failed, 0 skipped"), std::string::npos);
        EXPECT_EQ(folder.Names(), before) << result.standardError;
        EXPECT_EQ(ReadFile(folder / "old.enc"), old);
    }
    // An age file already there stays unless --force; one that is no regular
    // file cannot be read back, so it is refused even then.
    ASSERT_EQ(mkfifo((folder / "fifo.enc.age").c_str(), 0600), 0);
    WriteFile(folder / "fifo.enc", old);
    const ToolResult fifo = RunTool({MigrateArguments({"--force", "--remove", folder / "fifo.enc"})});
    EXPECT_EQ(fifo.status, 1);
    EXPECT_NE(fifo.standardError.find("fifo.enc.age: not a regular file"), std::string::npos)
        << fifo.standardError;
    EXPECT_EQ(ReadFile(folder / "fifo.enc"), old);
    WriteFile(folder / "taken.enc", old);
    EXPECT_EQ(RunTool({MigrateArguments({"--remove", folder / "taken.enc"})}).status, 1);
    EXPECT_EQ(ReadFile(folder / "taken.enc.age"), "someone's file");
    EXPECT_EQ(ReadFile(folder / "taken.enc"), old);
}

TEST(Migrate, RemoveTakesTheOldFileOnlyOnceItsAgeFileIsProven)
{
    ScratchFolder folder;
    EncryptOld(folder, "good.enc", "the good one");
    EncryptOld(folder, "bad.enc", "the bad one");
    std::string damaged = ReadFile(folder / "bad.enc");
    damaged.resize(damaged.size() - 3);
    WriteFile(folder / "bad.enc", damaged);
    const ToolResult result
        = RunTool({MigrateArguments({"--remove", folder / "good.enc", folder / "bad.enc"})});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.standardError.find("good.enc: migrated (old file removed) into"), std::string::npos)
        << result.standardError;
    EXPECT_NE(result.standardError.find("corvanel: 1 done, 1 failed, 0 skipped\n"), std::string::npos)
        << result.standardError;
    EXPECT_FALSE(FileExists(folder / "good.enc"));
    EXPECT_EQ(DecryptAgeFile(ReadFile(folder / "good.enc.age"), "old pw").plain, "the good one");
    EXPECT_EQ(ReadFile(folder / "bad.enc"), damaged);
    EXPECT_FALSE(FileExists(folder / "bad.enc.age"));
}

// A file system that fills up while the age file is written: the old file
// stays although --remove was given.
TEST(Migrate, FullDiskKeepsTheOldFile)
{
    if (geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
    ScratchFolder folder;
    EncryptOld(folder, "old.enc", RandomBytes(3'000'000, 62));
    ASSERT_EQ(mkdir((folder / "small").c_str(), 0700), 0);
    // In a mount namespace of its own, so the tmpfs is gone with it.
    const std::string script
        = "mount -t tmpfs -o size=1m tmpfs \"$1\" && \"$2\" migrate --pass 'pass:old pw' "
          "--work-factor 10 --remove --output-dir \"$1\" \"$3\"; echo \"status $?\"; ls -A \"$1\"";
    ToolRequest request {
        {"-m", "sh", "-c", script, "sh", folder / "small", CORVANEL_TOOL, folder / "old.enc"}};
    request.program = "unshare";
    const ToolResult result = RunTool(request);
    EXPECT_EQ(result.standardOutput, "status 1\n") << result.standardError;
    EXPECT_NE(result.standardError.find("old.enc.age: disk full"), std::string::npos) << result.standardError;
    EXPECT_TRUE(FileExists(folder / "old.enc"));
}

} // namespace
