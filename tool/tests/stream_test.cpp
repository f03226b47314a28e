// Standard input and output as INPUT and OUTPUT, armour, and the text form
// that refuses rather than cuts: the bytes that come out are all of them.
#include <gtest/gtest.h>

#include <sstream>

#include "scratch_folder.h"
#include "seeded_bytes.h"
#include "tool_process.h"

namespace {

ToolResult Piped(const std::vector<std::string>& arguments, const std::string& input)
{
    ToolRequest request {arguments};
    request.standardInput = input;
    return RunTool(request);
}

TEST(Streams, EncryptAndDecryptThroughPipesGiveBackEveryByte)
{
    ScratchFolder folder;
    const struct {
        const char* name;
        std::string plaintext;
    } cases[] = {
        {"zeros", std::string(300000, '\0')},
        {"random", RandomBytes(200003, 7)},
        {"one byte", "x"},
        {"empty", ""},
    };
    for (const auto& each : cases) {
        const ToolResult encrypted = Piped({"encrypt", "--pass", "pass:pw", "-", "-"}, each.plaintext);
        ASSERT_EQ(encrypted.status, 0) << each.name << encrypted.standardError;
        EXPECT_EQ(encrypted.standardOutput.size(), 8 * (each.plaintext.size() / 8 + 1)) << each.name;
        // The same bytes as from a file to a file.
        WriteFile(folder / "plain", each.plaintext);
        ASSERT_EQ(RunTool({{"encrypt", "--force", "--pass", "pass:pw", folder / "plain", folder / "cipher"}})
                      .status,
            0);
        EXPECT_EQ(encrypted.standardOutput, ReadFile(folder / "cipher")) << each.name;

        const ToolResult decrypted
            = Piped({"decrypt", "--pass", "pass:pw", "-", "-"}, encrypted.standardOutput);
        ASSERT_EQ(decrypted.status, 0) << each.name << decrypted.standardError;
        EXPECT_TRUE(decrypted.standardOutput == each.plaintext) << each.name;
        EXPECT_EQ(decrypted.standardError, "");
    }
}

// Around the widths that a pipe's reads and writes come in (64 KiB, and the
// 1 MiB the tool widens its pipes to) and the core's 2 MB blocks, both ways
// through standard input and output.
TEST(Streams, PipesOfEverySizeAroundTheirWidthsGiveBackEveryByte)
{
    for (const std::size_t edge : {std::size_t(65536), std::size_t(1) << 20, std::size_t(2000000)}) {
        for (const std::size_t size : {edge - 9, edge - 1, edge, edge + 1, edge + 8}) {
            const std::string plaintext = RandomBytes(size, unsigned(size));
            const ToolResult encrypted = Piped({"encrypt", "--pass", "pass:pw", "-", "-"}, plaintext);
            ASSERT_EQ(encrypted.status, 0) << size << encrypted.standardError;
            ASSERT_EQ(encrypted.standardOutput.size(), 8 * (size / 8 + 1)) << size;
            const ToolResult decrypted
                = Piped({"decrypt", "--pass", "pass:pw", "-", "-"}, encrypted.standardOutput);
            ASSERT_EQ(decrypted.status, 0) << size << decrypted.standardError;
            EXPECT_TRUE(decrypted.standardOutput == plaintext) << size;
        }
    }
}

TEST(Streams, ArmourRoundTripsFilesOfEverySize)
{
    ScratchFolder folder;
    for (const char* form : {"--base64", "--hex"}) {
        for (const std::size_t size : {0u, 1u, 7u, 8u, 55u, 56u, 57u, 1000u, 4095u, 65537u, 300001u}) {
            const std::string plaintext = RandomBytes(size, unsigned(size));
            WriteFile(folder / "plain", plaintext);
            const std::string shown = std::string(form) + " " + std::to_string(size);
            const ToolResult encrypted = RunTool({{"encrypt", "--armor", form, "--force", "--pass", "pass:pw",
                folder / "plain", folder / "asc"}});
            ASSERT_EQ(encrypted.status, 0) << shown << encrypted.standardError;
            const std::string armour = ReadFile(folder / "asc");
            std::istringstream lines(armour);
            for (std::string line; std::getline(lines, line);) {
                EXPECT_LE(line.size(), 76u) << shown;
                EXPECT_EQ(line.find_first_not_of(std::string(form) == "--hex"
                                  ? "0123456789abcdef"
                                  : "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
                    std::string::npos)
                    << shown;
            }
            EXPECT_EQ(armour.back(), '\n') << shown;

            const ToolResult decrypted
                = Piped({"decrypt", "--armor", form, "--pass", "pass:pw", "-", "-"}, armour);
            ASSERT_EQ(decrypted.status, 0) << shown << decrypted.standardError;
            EXPECT_TRUE(decrypted.standardOutput == plaintext) << shown;
        }
    }
}

TEST(Streams, DamagedArmourIsNamedAndNothingIsWritten)
{
    ScratchFolder folder;
    for (const std::string& armour :
        {std::string("QUJD=QUJD\n"), std::string("QUJ\n"), std::string("QU*D\n")}) {
        WriteFile(folder / "asc", armour);
        const ToolResult result
            = RunTool({{"decrypt", "--armor", "--pass", "pass:pw", folder / "asc", folder / "plain"}});
        EXPECT_EQ(result.status, 1) << armour;
        EXPECT_EQ(result.standardError, "corvanel: " + (folder / "asc") + ": not base64 armour\n") << armour;
        EXPECT_FALSE(FileExists(folder / "plain"));
    }
}

// ASCII text in 16-bit units of the order given, after its byte order mark.
std::string Utf16(const std::string& text, bool littleEndian)
{
    std::string units = littleEndian ? "\xff\xfe" : "\xfe\xff";
    for (const char character : text)
        units += littleEndian ? std::string {character, '\0'} : std::string {'\0', character};
    return units;
}

std::string WithCrlf(const std::string& text)
{
    std::string crlf;
    for (const char character : text)
        crlf += character == '\n' ? std::string("\r\n") : std::string(1, character);
    return crlf;
}

// Notepad saves with a UTF-8 byte order mark, PowerShell's redirection in
// UTF-16 with CRLF line ends: the armour is found in each, with --armor or
// without, from a pipe, and identify and check name it. Short armour is read
// whole before it is told, long armour is told from its start.
TEST(Streams, ArmourAsWindowsSavesItIsRead)
{
    ScratchFolder folder;
    for (const std::size_t size : {300u, 9001u}) {
        const std::string plaintext = RandomBytes(size, 11);
        WriteFile(folder / "plain", plaintext);
        for (const char* form : {"--base64", "--hex"}) {
            ASSERT_EQ(RunTool({{"encrypt", "--armor", form, "--force", "--pass", "pass:pw", folder / "plain",
                                  folder / "asc"}})
                          .status,
                0);
            const std::string armour = ReadFile(folder / "asc");
            const struct {
                const char* name;
                std::string saved;
            } savings[] = {
                {"UTF-8 with its mark", "\xef\xbb\xbf" + WithCrlf(armour)},
                {"UTF-16LE", Utf16(WithCrlf(armour), true)},
                {"UTF-16BE", Utf16(WithCrlf(armour), false)},
                {"UTF-16LE with LF", Utf16(armour, true)},
            };
            for (const auto& saving : savings) {
                const std::string shown
                    = std::string(form) + ", " + saving.name + ", " + std::to_string(size);
                const std::string saved = folder / "saved";
                WriteFile(saved, saving.saved);
                const ToolResult identified = RunTool({{"identify", saved}});
                EXPECT_EQ(identified.standardOutput.rfind(saved + ": armoured stream form", 0), 0u)
                    << shown << identified.standardOutput;
                const ToolResult checked = RunTool({{"check", "--pass", "pass:pw", saved}});
                EXPECT_EQ(checked.standardOutput, saved + ": opens (armoured stream form)\n") << shown;
                for (const bool named : {false, true}) {
                    std::vector<std::string> arguments = {"decrypt", "--pass", "pass:pw"};
                    if (named) arguments.insert(arguments.end(), {"--armor", form});
                    arguments.insert(arguments.end(), {"-", "-"});
                    const ToolResult decrypted = Piped(arguments, saving.saved);
                    ASSERT_EQ(decrypted.status, 0) << shown << decrypted.standardError;
                    EXPECT_TRUE(decrypted.standardOutput == plaintext) << shown;
                }
            }
        }
    }
}

// A unit that is no ASCII character, half a unit at the end, or a mark cut
// short is no armour: refused with --armor, and not taken for armour
// without it; nothing is written either way.
TEST(Streams, DamagedUtf16ArmourIsRefused)
{
    ScratchFolder folder;
    ASSERT_EQ(
        RunTool({{"encrypt", "--armor", "--pass", "pass:pw", "--force", "/dev/null", folder / "asc"}}).status,
        0);
    const std::string armour = ReadFile(folder / "asc");
    const std::string little = Utf16(armour, true);
    for (const std::string& saved :
        {little + "\xe9", little.substr(0, little.size() - 1), std::string(little).replace(3, 1, "\x01"),
            std::string(little).replace(2, 1, "\xe9"), Utf16(armour, false) + "Q", std::string("\xef\xbb")}) {
        const std::string shown = ToHex(saved.substr(0, 8)) + "... " + std::to_string(saved.size());
        WriteFile(folder / "saved", saved);
        const ToolResult named
            = RunTool({{"decrypt", "--armor", "--pass", "pass:pw", folder / "saved", folder / "back"}});
        EXPECT_EQ(named.status, 1) << shown;
        EXPECT_EQ(named.standardError, "corvanel: " + (folder / "saved") + ": not base64 armour\n") << shown;
        EXPECT_FALSE(FileExists(folder / "back")) << shown;
        const ToolResult found
            = RunTool({{"decrypt", "--pass", "pass:pw", folder / "saved", folder / "back"}});
        EXPECT_EQ(found.status, 1) << shown;
        EXPECT_EQ(found.standardError.find("armour"), std::string::npos) << shown << found.standardError;
        EXPECT_FALSE(FileExists(folder / "back")) << shown;
    }
}

// The library's text form keeps a plaintext only up to a zero byte: a
// plaintext it cannot give whole is refused whole.
TEST(Streams, DecryptionToTextDeliversEveryByteOrFails)
{
    ScratchFolder folder;
    const struct {
        const char* name;
        std::string plaintext;
        bool deliverable;
    } cases[] = {
        {"text", "a plain text\n", true},
        {"all zero", std::string(100000, '\0'), false},
        {"zero late", std::string(5000, 'a') + '\0' + "tail", false},
    };
    for (const auto& each : cases) {
        WriteFile(folder / "plain", each.plaintext);
        ASSERT_EQ(RunTool({{"encrypt", "--force", "--pass", "pass:pw", folder / "plain", folder / "cipher"}})
                      .status,
            0);
        const ToolResult result = RunTool({{"decrypt", "--to-text", "--pass", "pass:pw", folder / "cipher"}});
        if (each.deliverable) {
            EXPECT_EQ(result.status, 0) << each.name << result.standardError;
            EXPECT_EQ(result.standardOutput, each.plaintext) << each.name;
            continue;
        }
        EXPECT_EQ(result.status, 1) << each.name;
        EXPECT_EQ(result.standardOutput, "") << each.name;
        EXPECT_NE(result.standardError.find("the plaintext holds bytes that the text form drops"),
            std::string::npos)
            << each.name << result.standardError;
    }
}

} // namespace
