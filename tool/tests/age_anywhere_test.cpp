// An age file is an age file wherever it comes from: a file, a pipe or
// standard input, binary or in the armour of the age format. It is never
// given to the old cipher, whose padding check a wrong passphrase would
// pass now and then, and a damaged or unknown one is refused in age's words
// with nothing written.
#include <gtest/gtest.h>

#include "memory_streams.h"
#include "scratch_folder.h"
#include "seeded_bytes.h"
#include "tool_process.h"

namespace {

// The armour of the age format: base64 with padding in lines of 64
// columns, between the two marker lines, each line ended by lineEnd; the
// last line's end left off where finalLineEnd is false.
std::string Armoured(const std::string& file, const std::string& lineEnd, bool finalLineEnd = true)
{
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string base64;
    for (std::size_t i = 0; i < file.size(); i += 3) {
        const std::size_t count = std::min<std::size_t>(3, file.size() - i);
        unsigned value = 0;
        for (std::size_t j = 0; j < 3; ++j) value = value << 8 | (j < count ? std::uint8_t(file[i + j]) : 0);
        for (std::size_t j = 0; j < 4; ++j) base64 += j <= count ? digits[value >> (18 - 6 * j) & 63] : '=';
    }
    std::string armour = "-----BEGIN AGE ENCRYPTED FILE-----" + lineEnd;
    for (std::size_t line = 0; line < base64.size(); line += 64) armour += base64.substr(line, 64) + lineEnd;
    return armour + "-----END AGE ENCRYPTED FILE-----" + (finalLineEnd ? lineEnd : "");
}

struct AgeFixture {
    std::string plain = RandomBytes(100'000, 91);
    std::string file = AgeFileOf(plain, "age pw");
};

TEST(AgeAnywhere, AnAgeFileOpensFromAFileAPipeAndStandardInputInEveryForm)
{
    const AgeFixture age;
    ScratchFolder folder;
    const struct {
        const char* what;
        std::string bytes;
    } forms[] = {
        {"binary", age.file},
        {"armour", Armoured(age.file, "\n")},
        {"armour with CRLF", Armoured(age.file, "\r\n")},
        {"armour without a final line end", Armoured(age.file, "\n", false)},
        {"armour with CRLF and without a final line end", Armoured(age.file, "\r\n", false)},
    };
    for (const auto& form : forms) {
        WriteFile(folder / "in.age", form.bytes);
        const ToolResult fromFile
            = RunTool({{"decrypt", "--pass", "pass:age pw", folder / "in.age", folder / "back"}});
        EXPECT_EQ(fromFile.status, 0) << form.what << ": " << fromFile.standardError;
        EXPECT_TRUE(ReadFile(folder / "back") == age.plain) << form.what;
        std::remove((folder / "back").c_str());
        ToolRequest piped {{"decrypt", "--pass", "pass:age pw", "-", "-"}};
        piped.standardInput = form.bytes;
        const ToolResult fromPipe = RunTool(piped);
        EXPECT_EQ(fromPipe.status, 0) << form.what << ": " << fromPipe.standardError;
        EXPECT_TRUE(fromPipe.standardOutput == age.plain) << form.what;
        ToolRequest checked {{"check", "--pass", "pass:age pw", "-"}};
        checked.standardInput = form.bytes;
        EXPECT_EQ(RunTool(checked).standardOutput, "standard input: opens (age file)\n") << form.what;
        const ToolResult asText
            = RunTool({{"decrypt", "--to-text", "--pass", "pass:age pw", folder / "in.age"}});
        EXPECT_EQ(asText.status, 1) << form.what;
        EXPECT_EQ(asText.standardOutput, "") << form.what;
        EXPECT_NE(asText.standardError.find("an age file"), std::string::npos) << asText.standardError;
        ToolRequest identified {{"identify", "-"}};
        identified.standardInput = form.bytes;
        EXPECT_EQ(RunTool(identified).standardOutput, "standard input: age file\n") << form.what;
    }
}

// Wrong passphrases on a piped age file are refused by age's own check,
// every one: the old cipher, which once took such a file, would have
// written garbage now and then.
TEST(AgeAnywhere, WrongPassphrasesOnAPipeAreAllRefused)
{
    const AgeFixture age;
    const std::string armoured = Armoured(age.file, "\n");
    int refused = 0;
    for (int i = 0; i < 300; ++i) {
        ToolRequest piped {{"decrypt", "--pass", "pass:wrong " + std::to_string(i), "-", "-"}};
        piped.standardInput = i % 2 == 0 ? age.file : armoured;
        const ToolResult result = RunTool(piped);
        refused += result.status == 1 && result.standardOutput.empty()
            && result.standardError.find("wrong passphrase") != std::string::npos;
    }
    EXPECT_EQ(refused, 300);
}

TEST(AgeAnywhere, DamagedVersionLinesAndArmourAreRefusedInAgesWords)
{
    const AgeFixture age;
    const std::string armoured = Armoured(age.file, "\n");
    const std::size_t lineEnd = age.file.find('\n');
    const std::size_t lastLine = armoured.rfind('\n', armoured.size() - 2) + 1;
    const std::size_t firstBody = armoured.find('\n') + 1;
    auto replaced = [](std::string bytes, std::size_t at, std::size_t count, const std::string& by) {
        return bytes.replace(at, count, by);
    };
    // early: the damage comes before any plaintext, so that not even
    // standard output gets a byte; later damage to armour is found where the
    // armour ends, as damage to the payload is found where it stands.
    const struct {
        const char* what;
        std::string bytes;
        const char* words;
        bool early;
    } damages[] = {
        {"version two", replaced(age.file, lineEnd - 1, 1, "2"), "a version other than v1", true},
        {"a version of two digits", replaced(age.file, lineEnd - 1, 1, "10"), "a version other than v1",
            true},
        {"no line end after the version", replaced(age.file, lineEnd, 1, " "), "a version other than v1",
            true},
        {"an upper-case version", replaced(age.file, lineEnd - 2, 1, "V"), "a version other than v1", true},
        {"the version line alone", age.file.substr(0, lineEnd + 1), "damaged age header", true},
        {"a short line inside", replaced(armoured, firstBody + 60, 0, "\n"), "damaged age armour", true},
        {"a line of 65 columns", replaced(armoured, firstBody + 64, 1, ""), "damaged age armour", true},
        {"padding inside", replaced(armoured, firstBody + 3, 1, "="), "damaged age armour", true},
        {"a space in a line", replaced(armoured, firstBody + 10, 1, " "), "damaged age armour", true},
        {"a blank first line", replaced(armoured, firstBody, 0, "\n"), "damaged age armour", true},
        {"text before the armour's end", replaced(armoured, lastLine, 0, "x\n"), "damaged age armour", false},
        {"text after the armour", armoured + "more\n", "damaged age armour", false},
        {"a blank line after the armour", armoured + "\n", "damaged age armour", false},
        {"no end line", armoured.substr(0, lastLine), "damaged age armour", false},
    };
    ScratchFolder folder;
    for (const auto& damage : damages) {
        WriteFile(folder / "damaged.age", damage.bytes);
        const ToolResult fromFile
            = RunTool({{"decrypt", "--pass", "pass:age pw", folder / "damaged.age", folder / "back"}});
        EXPECT_EQ(fromFile.status, 1) << damage.what;
        EXPECT_NE(fromFile.standardError.find(damage.words), std::string::npos)
            << damage.what << ": " << fromFile.standardError;
        EXPECT_FALSE(FileExists(folder / "back")) << damage.what;
        ToolRequest piped {{"decrypt", "--pass", "pass:age pw", "-", "-"}};
        piped.standardInput = damage.bytes;
        const ToolResult fromPipe = RunTool(piped);
        EXPECT_EQ(fromPipe.status, 1) << damage.what;
        if (damage.early) {
            EXPECT_EQ(fromPipe.standardOutput, "") << damage.what;
        }
        EXPECT_NE(fromPipe.standardError.find(damage.words), std::string::npos)
            << damage.what << ": " << fromPipe.standardError;
    }
}

// Non-canonical base64 (bits beyond the last byte set) makes the armour
// malleable: refused, while the same file canonically armoured opens.
TEST(AgeAnywhere, ArmourWhoseBase64IsNotCanonicalIsRefused)
{
    const AgeFixture age;
    // A file whose length leaves one byte in the last group: two digits and
    // two padding characters, the second digit's low four bits unused.
    const std::string file = age.file.size() % 3 == 1 ? age.file : AgeFileOf(age.plain + "x", "age pw");
    const std::string plain = age.file.size() % 3 == 1 ? age.plain : age.plain + "x";
    ASSERT_EQ(file.size() % 3, 1u) << "pick another plaintext";
    const std::string canonical = Armoured(file, "\n");
    std::string loose = canonical;
    const std::size_t digit = loose.rfind("==") - 1;
    loose[digit] = char(loose[digit] + 1);
    ScratchFolder folder;
    WriteFile(folder / "canonical.age", canonical);
    WriteFile(folder / "loose.age", loose);
    EXPECT_EQ(
        RunTool({{"decrypt", "--pass", "pass:age pw", folder / "canonical.age", folder / "back"}}).status, 0);
    EXPECT_TRUE(ReadFile(folder / "back") == plain);
    const ToolResult refused
        = RunTool({{"decrypt", "--pass", "pass:age pw", folder / "loose.age", folder / "loose-back"}});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.standardError.find("damaged age armour"), std::string::npos) << refused.standardError;
    EXPECT_FALSE(FileExists(folder / "loose-back"));
}

// The armour age itself writes (age -a), read back.
TEST(AgeAnywhere, WhatAgeArmouredOpens)
{
    ScratchFolder folder;
    const std::string plain = RandomBytes(70'000, 92);
    WriteFile(folder / "plain", plain);
    const TerminalResult made = RunProgramOnTerminal("age", {"-a", "-p", "-o", "made.age", "plain"},
        {{"Enter passphrase (leave empty to autogenerate a secure one): ", "shared pw"},
            {"Confirm passphrase: ", "shared pw"}},
        folder.Path());
    ASSERT_EQ(made.status, 0) << made.screen;
    ASSERT_EQ(ReadFile(folder / "made.age").rfind("-----BEGIN AGE ENCRYPTED FILE-----\n", 0), 0u);
    ToolRequest piped {{"decrypt", "--pass", "pass:shared pw", "-", folder / "back"}};
    piped.standardInput = ReadFile(folder / "made.age");
    const ToolResult back = RunTool(piped);
    ASSERT_EQ(back.status, 0) << back.standardError;
    EXPECT_TRUE(ReadFile(folder / "back") == plain);
}

} // namespace
