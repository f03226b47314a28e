// check on age files: the passphrase opens what age and migrate made, and a
// wrong passphrase or a damaged file says why it does not open, each on the
// line of its file beside the files of our own layouts, without the old
// layouts' note.
#include <gtest/gtest.h>

#include "missing_program.h"
#include "scratch_folder.h"
#include "seeded_bytes.h"
#include "tool_process.h"

namespace {

TEST(AgeCheck, ThePassphraseOpensAgeFilesAndAnythingElseSaysWhy)
{
    if (const std::string missing = MissingProgram("age", "age"); !missing.empty()) GTEST_SKIP() << missing;
    ScratchFolder folder;
    WriteFile(folder / "plain", RandomBytes(70'000, 73));
    const TerminalResult made = RunProgramOnTerminal("age", {"-p", "-o", "made.age", "plain"},
        {{"Enter passphrase (leave empty to autogenerate a secure one): ", "pw"},
            {"Confirm passphrase: ", "pw"}},
        folder.Path());
    ASSERT_EQ(made.status, 0) << made.screen;
    ASSERT_EQ(RunTool({{"encrypt", "--pass", "pass:pw", folder / "plain", folder / "old.enc"}}).status, 0);
    ASSERT_EQ(
        RunTool({{"migrate", "--pass", "pass:pw", "--work-factor", "10", folder / "old.enc"}}).status, 0);
    std::string damaged = ReadFile(folder / "old.enc.age");
    damaged[damaged.size() - 100] ^= 0x20;
    WriteFile(folder / "damaged.age", damaged);

    const ToolResult checked = RunTool({{"check", "--pass", "pass:pw", folder / "made.age",
        folder / "old.enc.age", folder / "damaged.age", folder / "old.enc"}});
    EXPECT_EQ(checked.status, 1);
    EXPECT_EQ(checked.standardOutput,
        folder / "made.age" + ": opens (age file)\n" + folder / "old.enc.age" + ": opens (age file)\n"
            + folder / "damaged.age" + ": does not open (age file: damaged or truncated age payload)\n"
            + folder / "old.enc" + ": opens (stream form)\n");
    // The note on the old layouts' missing integrity check follows a file of
    // an old layout, and only then.
    constexpr char kOldLayoutsNote[] = "no layout has an integrity check";
    EXPECT_NE(checked.standardError.find(kOldLayoutsNote), std::string::npos) << checked.standardError;

    const ToolResult wrong = RunTool({{"check", "--pass", "pass:other", folder / "made.age"}});
    EXPECT_EQ(wrong.status, 1);
    EXPECT_EQ(wrong.standardOutput,
        folder / "made.age" + ": does not open (age file: wrong passphrase or damaged age header)\n");
    EXPECT_EQ(wrong.standardError.find(kOldLayoutsNote), std::string::npos) << wrong.standardError;
    const ToolResult ageOnly
        = RunTool({{"check", "--pass", "pass:pw", folder / "made.age", folder / "old.enc.age"}});
    EXPECT_EQ(ageOnly.status, 0);
    EXPECT_EQ(ageOnly.standardError.find(kOldLayoutsNote), std::string::npos) << ageOnly.standardError;
    EXPECT_FALSE(FileExists(folder / "made")); // nothing written
}

} // namespace
