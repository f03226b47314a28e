// migrate's X25519 recipients and the --identity of decrypt and check,
// against Debian's age and age-keygen both ways.
#include <gtest/gtest.h>

#include "ciphertext_fixtures.h"
#include "missing_program.h"
#include "scratch_folder.h"
#include "seeded_bytes.h"
#include "tool_process.h"

namespace {

const std::string kOldPassword = "old pw";

// A fresh identity file and its recipient.
std::string MakeIdentity(const ScratchFolder& folder, const std::string& name)
{
    const ToolResult made = RunTool({{"-o", name}, "", folder.Path(), {}, "", "", "age-keygen"});
    EXPECT_EQ(made.status, 0) << made.standardError;
    const ToolResult shown = RunTool({{"-y", name}, "", folder.Path(), {}, "", "", "age-keygen"});
    EXPECT_EQ(shown.status, 0) << shown.standardError;
    return shown.standardOutput.substr(0, shown.standardOutput.find('\n'));
}

std::string AgeDecrypted(const ScratchFolder& folder, const std::string& identity, const std::string& file)
{
    const ToolResult opened = RunTool({{"-d", "-i", identity, file}, "", folder.Path(), {}, "", "", "age"});
    EXPECT_EQ(opened.status, 0) << file << ": " << opened.standardError;
    return opened.standardOutput;
}

TEST(AgeRecipients, AgeOpensWhatMigrateWroteForEachRecipient)
{
    if (const std::string missing = MissingProgram("age-keygen", "age"); !missing.empty())
        GTEST_SKIP() << missing;
    ScratchFolder folder;
    const std::string first = MakeIdentity(folder, "first.key");
    const std::string second = MakeIdentity(folder, "second.key");
    const std::string third = MakeIdentity(folder, "third.key");
    WriteFile(folder / "team.txt", "# the team\n" + second + "\n\n# and the archive\n" + third + "\n");
    const std::string plain = RandomBytes(70'000, 3);
    WriteFile(folder / "old.enc", StreamCiphertext(plain, kOldPassword));

    const ToolResult migrated = RunTool({{"migrate", "--pass", "pass:" + kOldPassword, "--recipient", first,
        "--recipients-file", folder / "team.txt", folder / "old.enc"}});
    ASSERT_EQ(migrated.status, 0) << migrated.standardError;
    for (const char* identity : {"first.key", "second.key", "third.key"})
        EXPECT_TRUE(AgeDecrypted(folder, identity, "old.enc.age") == plain) << identity;
}

TEST(AgeRecipients, OurIdentityOpensWhatAgeWrote)
{
    if (const std::string missing = MissingProgram("age-keygen", "age"); !missing.empty())
        GTEST_SKIP() << missing;
    ScratchFolder folder;
    const std::string other = MakeIdentity(folder, "other.key");
    const std::string mine = MakeIdentity(folder, "mine.key");
    WriteFile(folder / "mine.keys", "# made by age-keygen\n" + ReadFile(folder / "mine.key"));
    // Sizes around the chunk: the payload is the same as for a passphrase.
    for (const std::size_t size : {std::size_t(0), std::size_t(65536), std::size_t(3'000'000)}) {
        const std::string plain = RandomBytes(size, unsigned(size));
        WriteFile(folder / "plain", plain);
        const ToolResult made = RunTool(
            {{"-r", other, "-r", mine, "-o", "made.age", "plain"}, "", folder.Path(), {}, "", "", "age"});
        ASSERT_EQ(made.status, 0) << made.standardError;
        const ToolResult opened = RunTool({{"decrypt", "--force", "--identity", folder / "mine.keys",
            folder / "made.age", folder / "back"}});
        ASSERT_EQ(opened.status, 0) << size << ": " << opened.standardError;
        EXPECT_TRUE(ReadFile(folder / "back") == plain) << size;
    }
    MakeIdentity(folder, "stranger.key");
    const ToolResult stranger
        = RunTool({{"check", "--identity", folder / "stranger.key", folder / "made.age"}});
    EXPECT_EQ(stranger.status, 1);
    EXPECT_EQ(stranger.standardOutput,
        folder / "made.age" + ": does not open (age file: no identity given opens this age file)\n");
    const ToolResult identified
        = RunTool({{"identify", "--identity", folder / "stranger.key", folder / "made.age"}});
    EXPECT_EQ(identified.standardOutput,
        folder / "made.age"
            + ": age file (does not open with the identity: no identity given opens this age file)\n")
        << identified.standardError;
}

TEST(AgeRecipients, AKeyFileWithABadLineIsRefusedByItsNumber)
{
    ScratchFolder folder;
    WriteFile(folder / "old.enc", StreamCiphertext("x", kOldPassword));
    WriteFile(folder / "team.txt", "# one\n\nage1notarecipient\n");
    const ToolResult migrated = RunTool({{"migrate", "--pass", "pass:" + kOldPassword, "--recipients-file",
        folder / "team.txt", folder / "old.enc"}});
    EXPECT_EQ(migrated.status, 1);
    EXPECT_EQ(migrated.standardError,
        "corvanel: " + folder / "team.txt" + ": line 3 is not an age recipient (age1...)\n");
    EXPECT_FALSE(std::filesystem::exists(folder / "old.enc.age"));
}

} // namespace
