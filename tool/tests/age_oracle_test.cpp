// Debian's age as the oracle for our age v1 framing, both ways. age reads
// passphrases from its terminal only, so it runs on a pseudo-terminal.
#include <gtest/gtest.h>

#include "memory_streams.h"
#include "missing_program.h"
#include "scratch_folder.h"
#include "seeded_bytes.h"
#include "tool_process.h"

namespace {

const std::vector<TerminalAnswer> kAgeDecryptAnswers = {{"Enter passphrase: ", "oracle pw"}};
const std::vector<TerminalAnswer> kAgeEncryptAnswers
    = {{"Enter passphrase (leave empty to autogenerate a secure one): ", "oracle pw"},
        {"Confirm passphrase: ", "oracle pw"}};

TEST(AgeOracle, AgeReadsWhatOurWriterWrote)
{
    if (const std::string missing = MissingProgram("age", "age"); !missing.empty()) GTEST_SKIP() << missing;
    ScratchFolder folder;
    std::uint32_t seed = 31;
    for (const std::size_t size :
        {std::size_t(0), std::size_t(1), kChunkSize, kChunkSize + 1, std::size_t(3'000'000)}) {
        const std::string plain = RandomBytes(size, seed++);
        WriteFile(folder / "ours.age", AgeFileOf(plain, "oracle pw"));
        const TerminalResult result = RunProgramOnTerminal(
            "age", {"-d", "-o", "back", "ours.age"}, kAgeDecryptAnswers, folder.Path());
        ASSERT_EQ(result.status, 0) << size << ": " << result.screen;
        EXPECT_TRUE(ReadFile(folder / "back") == plain) << size;
    }
}

// age writes a passphrase's file at work factor 18 only, so it writes one:
// the payload's sizes around a chunk are read from age's X25519 files (see
// age_recipients_test.cpp), which frame the payload the same way.
TEST(AgeOracle, OurReaderReadsWhatAgeWrote)
{
    ScratchFolder folder;
    const std::string plain = RandomBytes(3'000'000, 41);
    WriteFile(folder / "plain", plain);
    const TerminalResult result
        = RunProgramOnTerminal("age", {"-p", "-o", "made.age", "plain"}, kAgeEncryptAnswers, folder.Path());
    ASSERT_EQ(result.status, 0) << result.screen;
    const std::string made = ReadFile(folder / "made.age");
    const Decrypted back = DecryptAgeFile(made, "oracle pw");
    EXPECT_EQ(back.result, AgeResult::kOk) << AgeResultWords(back.result);
    EXPECT_TRUE(back.plain == plain);
    EXPECT_EQ(DecryptAgeFile(made, "other pw").result, AgeResult::kWrongPassphrase);
}

} // namespace
