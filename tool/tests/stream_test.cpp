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

// Notepad saves with a UTF-8 byte order mark, PowerShell's redirection in
// UTF-16 with CRLF line ends: the armour is found in each, with --armor or
// without, from a file or a pipe.
TEST(Streams, ArmourAsWindowsSavesItIsRead)
{
    ScratchFolder folder;
    // Past the reader's batch of digits, so that marks and units meet the
    // reads' edges.
    const std::string plaintext = RandomBytes(9001, 11);
    WriteFile(folder / "plain", plaintext);
    for (const char* form : {"--base64", "--hex"}) {
        ASSERT_EQ(RunTool({{"encrypt", "--armor", form, "--force", "--pass", "pass:pw", folder / "plain",
                              folder / "asc"}})
                      .status,
            0);
        const std::string armour = ReadFile(folder / "asc");
        std::string crlf;
        for (const char character : armour)
            crlf += character == '\n' ? std::string("\r\n") : std::string(1, character);
        const struct {
            const char* name;
            std::string saved;
        } savings[] = {
            {"UTF-8 with its mark", "\xef\xbb\xbf" + crlf},
            {"UTF-16LE", Utf16(crlf, true)},
            {"UTF-16BE", Utf16(crlf, false)},
        };
        for (const auto& saving : savings) {
            const std::string shown = std::string(form) + ", " + saving.name;
            WriteFile(folder / "saved", saving.saved);
            const ToolResult identified = RunTool({{"identify", folder / "saved"}});
            EXPECT_EQ(identified.standardOutput, (folder / "saved") + ": armoured stream form\n") << shown;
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
    // A unit that is no ASCII character, or half a unit, is no armour.
    for (const std::string& saved : {Utf16("QUJD", true) + "\xe9", Utf16("QUJD", true).replace(3, 1, "\x01"),
             Utf16("QUJD", false) + "Q"}) {
        WriteFile(folder / "saved", saved);
        const ToolResult result
            = RunTool({{"decrypt", "--armor", "--pass", "pass:pw", folder / "saved", folder / "back"}});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.standardError, "corvanel: " + (folder / "saved") + ": not base64 armour\n");
        EXPECT_FALSE(FileExists(folder / "back"));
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
