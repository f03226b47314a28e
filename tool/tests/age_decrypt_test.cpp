// decrypt on age files: what age made from the passphrase comes back, and a
// damaged age file is refused with nothing left where OUTPUT would be.
#include <gtest/gtest.h>

#include "missing_program.h"
#include "scratch_folder.h"
#include "seeded_bytes.h"
#include "tool_process.h"

namespace {

TEST(AgeDecrypt, FileAgeMadeFromThePassphraseComesBack)
{
    if (const std::string missing = MissingProgram("age", "age"); !missing.empty()) GTEST_SKIP() << missing;
    ScratchFolder folder;
    const std::string plain = RandomBytes(200'000, 71);
    WriteFile(folder / "plain", plain);
    const TerminalResult made = RunProgramOnTerminal("age", {"-p", "-o", "made.age", "plain"},
        {{"Enter passphrase (leave empty to autogenerate a secure one): ", "shared pw"},
            {"Confirm passphrase: ", "shared pw"}},
        folder.Path());
    ASSERT_EQ(made.status, 0) << made.screen;
    const ToolResult back
        = RunTool({{"decrypt", "--pass", "pass:shared pw", folder / "made.age", folder / "back"}});
    ASSERT_EQ(back.status, 0) << back.standardError;
    EXPECT_TRUE(ReadFile(folder / "back") == plain);
}

TEST(AgeDecrypt, DamagedAgeFilesAreRefused)
{
    ScratchFolder folder;
    WriteFile(folder / "old.enc.plain", RandomBytes(70'000, 72));
    ASSERT_EQ(
        RunTool({{"encrypt", "--pass", "pass:pw", folder / "old.enc.plain", folder / "old.enc"}}).status, 0);
    ASSERT_EQ(
        RunTool({{"migrate", "--pass", "pass:pw", "--work-factor", "10", folder / "old.enc"}}).status, 0);
    const std::string good = ReadFile(folder / "old.enc.age");
    const std::size_t payload = good.find('\n', good.find("\n--- ") + 1) + 1;
    auto changed = [&](std::size_t at, char to) {
        std::string damaged = good;
        damaged[at] = to;
        return damaged;
    };
    auto flipped = [&](std::size_t at) { return changed(at, char(good[at] ^ 0x20)); };
    // Within the MAC a digit changes into another, so the text stays base64.
    const std::size_t macDigit = payload - 10;
    const struct {
        const char* what;
        std::string file;
        std::string words;
    } damages[] = {
        {"a header byte", flipped(25), "age file not encrypted to a passphrase alone"},
        {"a MAC byte", changed(macDigit, good[macDigit] == 'A' ? 'B' : 'A'),
            "damaged age header (its MAC does not match)"},
        {"a payload byte", flipped(payload + 100), "damaged or truncated age payload"},
        {"a truncated last chunk", good.substr(0, good.size() - 5), "damaged or truncated age payload"},
    };
    for (const auto& damage : damages) {
        WriteFile(folder / "damaged.age", damage.file);
        const ToolResult result
            = RunTool({{"decrypt", "--pass", "pass:pw", folder / "damaged.age", folder / "back"}});
        EXPECT_EQ(result.status, 1) << damage.what;
        EXPECT_EQ(result.standardError, "corvanel: " + folder / "damaged.age" + ": " + damage.words + "\n")
            << damage.what;
        EXPECT_FALSE(FileExists(folder / "back")) << damage.what;
    }
    const ToolResult wrong
        = RunTool({{"decrypt", "--pass", "pass:other", folder / "old.enc.age", folder / "back"}});
    EXPECT_EQ(wrong.status, 1);
    EXPECT_NE(wrong.standardError.find("wrong passphrase"), std::string::npos);
    EXPECT_FALSE(FileExists(folder / "back"));
}

} // namespace
