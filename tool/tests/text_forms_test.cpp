// encrypt-text and decrypt-text: texts from the command line or standard
// input, ciphertexts raw, in hex or in base64, on stdout or in a file.
#include <gtest/gtest.h>

#include <random>

#include "scratch_folder.h"
#include "seeded_bytes.h"
#include "tool_process.h"

namespace {

// A text of several pieces with every byte value but zero, and no 0xA7 to
// begin it.
std::string LongText()
{
    // The fixed seed makes each call return the same text, so the tests call LongText again to
    // compare instead of keeping a copy.
    std::mt19937 generator(5);
    std::string text = "start:";
    // Bytes are added one at a time and zeros are skipped, so the result has exactly 1000 bytes:
    // the six of the prefix and 994 from the generator.
    while (text.size() < 1000) {
        const char byte = char(generator());
        if (byte != 0) text += byte;
    }
    return text;
}

// Gives the text on standard input, since no TEXT argument is passed. An empty form stands for raw
// output and adds no argument; pushed as it is, it would reach the tool as an empty argument.
ToolResult EncryptText(const std::string& text, const std::string& form)
{
    std::vector<std::string> arguments = {"encrypt-text", "--pass", "pass:pw"};
    if (!form.empty()) arguments.push_back(form);
    return RunTool({arguments, text});
}

// Passes the ciphertext on unchanged, so with --hex the tool must also accept the newline that its
// own encrypt-text wrote at the end.
ToolResult DecryptText(const std::string& ciphertext, const std::string& form)
{
    std::vector<std::string> arguments = {"decrypt-text", "--pass", "pass:pw"};
    if (!form.empty()) arguments.push_back(form);
    return RunTool({arguments, ciphertext});
}

// The parameter is the option that selects the form, empty for raw. The plain TESTs below share
// the name but not this fixture, so GetParam is not available to them.
class TextForms : public testing::TestWithParam<std::string> { };

TEST_P(TextForms, CiphertextInEachFormDecryptsBackToTheText)
{
    // The empty text must survive too: its ciphertext goes to decrypt-text like the others and has
    // to give back an empty output with status 0.
    for (const std::string& text : {std::string(""), std::string("hello world\n"), LongText()}) {
        const ToolResult encrypted = EncryptText(text, GetParam());
        ASSERT_EQ(encrypted.status, 0) << encrypted.standardError;
        const ToolResult decrypted = DecryptText(encrypted.standardOutput, GetParam());
        ASSERT_EQ(decrypted.status, 0) << decrypted.standardError;
        EXPECT_TRUE(decrypted.standardOutput == text) << "text of " << text.size() << " bytes";
    }
}

INSTANTIATE_TEST_SUITE_P(Tool, TextForms, testing::Values("", "--hex", "--base64"),
    [](const testing::TestParamInfo<std::string>& form) {
        // GoogleTest allows only letters, digits and underscores in these names and no empty one:
        // --hex becomes hex, and the empty option becomes raw.
        return form.param.empty() ? std::string("raw") : form.param.substr(2);
    });

TEST(TextForms, HexIsTheRawCiphertextInLowerCaseAndANewline)
{
    // Raw and hex come from two runs, which can be compared because encryption of the same text
    // gives the same bytes.
    const ToolResult raw = EncryptText(LongText(), "");
    const ToolResult hex = EncryptText(LongText(), "--hex");
    ASSERT_EQ(raw.status, 0);
    ASSERT_EQ(hex.status, 0);
    // The text has 1000 bytes, so a ciphertext of that size or less would mean that some of it was
    // lost.
    EXPECT_GT(raw.standardOutput.size(), 1000u);
    EXPECT_EQ(hex.standardOutput, ToHex(raw.standardOutput) + "\n");
}

TEST(TextForms, EncodedCiphertextMayBeUpperCaseOrBrokenIntoLines)
{
    const ToolResult hex = EncryptText("some text", "--hex");
    ASSERT_EQ(hex.status, 0);
    std::string shouted;
    // A newline goes in before the characters at 15, 31 and so on, so the first line has 15
    // digits. Digits 14 and 15 belong to one byte, so the decoder has to pass over a line break
    // inside a pair as well.
    for (std::size_t i = 0; i < hex.standardOutput.size(); ++i)
        shouted += std::string(i % 16 == 15 ? "\n" : "") + char(std::toupper(hex.standardOutput[i]));
    const ToolResult decrypted = DecryptText(shouted, "--hex");
    ASSERT_EQ(decrypted.status, 0) << decrypted.standardError;
    EXPECT_EQ(decrypted.standardOutput, "some text");
}

TEST(TextForms, TextOnTheCommandLineEqualsTheSameTextOnStandardInput)
{
    const ToolResult fromInput = EncryptText("a text", "--hex");
    // This run gets an empty standard input, so the text can have come from the argument alone.
    const ToolResult fromArgument = RunTool({{"encrypt-text", "--pass", "pass:pw", "--hex", "a text"}});
    const ToolResult fromDash = RunTool({{"encrypt-text", "--pass", "pass:pw", "--hex", "-"}, "a text"});
    ASSERT_EQ(fromInput.status, 0);
    EXPECT_EQ(fromArgument.standardOutput, fromInput.standardOutput);
    EXPECT_EQ(fromDash.standardOutput, fromInput.standardOutput);
}

TEST(TextForms, TextToFileAndBack)
{
    ScratchFolder folder;
    const ToolResult encrypted
        = RunTool({{"encrypt-text", "--pass", "pass:pw", "-o", folder / "cipher"}, LongText()});
    ASSERT_EQ(encrypted.status, 0) << encrypted.standardError;
    // With -o the ciphertext goes to the file and must not show up on standard output as well.
    EXPECT_EQ(encrypted.standardOutput, "");
    // The file holds the same pieces as the text, without a terminator.
    EXPECT_TRUE(ReadFile(folder / "cipher") == EncryptText(LongText(), "").standardOutput);

    const ToolResult decrypted = RunTool(
        {{"decrypt-text", "--pass", "pass:pw", "-o", folder / "back"}, ReadFile(folder / "cipher")});
    ASSERT_EQ(decrypted.status, 0) << decrypted.standardError;
    EXPECT_TRUE(ReadFile(folder / "back") == LongText());

    // ToHex adds no newline here, whereas encrypt-text --hex ends with one: the decoder takes
    // both.
    const ToolResult fromHex
        = RunTool({{"decrypt-text", "--pass", "pass:pw", "--hex", "-o", folder / "again"},
            ToHex(ReadFile(folder / "cipher"))});
    ASSERT_EQ(fromHex.status, 0) << fromHex.standardError;
    EXPECT_TRUE(ReadFile(folder / "again") == LongText());
}

// Texts end at their first zero byte in the library: the tool refuses
// rather than encrypt or decrypt a part.
TEST(TextForms, RefusesTextsItCannotPassWhole)
{
    // The length 12 is needed because a string built from the literal alone would stop at the zero
    // after before. In the hex rows 41004142 has a zero as its second byte, 4g holds a character
    // that is no digit, and 414 has an odd count. The base64 rows have padding after a complete
    // group and padding before data.
    const struct {
        std::vector<std::string> arguments;
        std::string input, message;
    } cases[] = {
        {{"encrypt-text", "--pass", "pass:pw"}, std::string("before\0after", 12),
            "corvanel: the text holds a zero byte, which a text cannot carry\n"},
        {{"decrypt-text", "--pass", "pass:pw", "--hex"}, "41004142\n",
            "corvanel: the ciphertext holds a zero byte, which no ciphertext text does\n"},
        {{"decrypt-text", "--pass", "pass:pw", "--hex"}, "4g\n",
            "corvanel: the ciphertext is not valid hex\n"},
        {{"decrypt-text", "--pass", "pass:pw", "--hex"}, "414\n",
            "corvanel: the ciphertext is not valid hex\n"},
        {{"decrypt-text", "--pass", "pass:pw", "--base64"}, "QUJD=\n",
            "corvanel: the ciphertext is not valid base64\n"},
        {{"decrypt-text", "--pass", "pass:pw", "--base64"}, "QU=D\n",
            "corvanel: the ciphertext is not valid base64\n"},
    };
    for (const auto& each : cases) {
        const ToolResult result = RunTool({each.arguments, each.input});
        EXPECT_EQ(result.status, 1) << each.message;
        // The whole of standard error is compared, so the tool may say nothing besides this one
        // line.
        EXPECT_EQ(result.standardError, each.message);
        EXPECT_EQ(result.standardOutput, "");
    }
}

TEST(TextForms, LibraryRefusalFollowsTheToolsWords)
{
    // The space ends the \xa7 escape, which would otherwise take in any hex digits that follow it.
    // The refusal comes from the library: its error text stands in parentheses after the tool's
    // own words.
    const ToolResult result = RunTool({{"encrypt-text", "--pass", "pass:pw", "\xa7 marker first"}});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.standardError,
        "corvanel: the text: cannot be encrypted in pieces (Error Text Begins with the Marker Byte A7!)\n");
}

} // namespace
