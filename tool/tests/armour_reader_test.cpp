// The armour reader decodes whole groups straight from the text and the rest
// a character at a time. Against the whole-text decoder (ReadInForm), fed in
// pieces cut at every place: the same verdict and, where the text is armour,
// the same bytes, for random armour with every kind of white space in runs
// anywhere, upper-case hex, misplaced padding and characters of neither form.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "armour.h"
#include "seeded_bytes.h"
#include "text_forms.h"

namespace {

struct Reading {
    bool valid;
    std::string bytes;
};

Reading Reference(TextForm form, const std::string& text)
{
    SecretBuffer whole;
    whole.Append(text.data(), text.size());
    SecretBuffer bytes;
    const bool valid = ReadInForm(form, whole, bytes);
    return {valid, std::string(bytes.Text(), bytes.Size())};
}

// The text fed in pieces that end at each of cuts, in order.
Reading InPieces(TextForm form, const std::string& text, const std::vector<std::size_t>& cuts)
{
    ArmourReader reader(form);
    Reading reading {true, ""};
    std::size_t start = 0;
    for (std::size_t cut : cuts) {
        reading.valid = reading.valid && reader.Add(text.data() + start, cut - start, reading.bytes);
        start = cut;
    }
    reading.valid = reading.valid && reader.Add(text.data() + start, text.size() - start, reading.bytes)
        && reader.Finish();
    return reading;
}

// The same verdict, and where the text is armour the same bytes.
testing::AssertionResult Same(const Reading& read, const Reading& expected)
{
    if (read.valid != expected.valid)
        return testing::AssertionFailure() << (expected.valid ? "refused" : "taken");
    if (expected.valid && read.bytes != expected.bytes)
        return testing::AssertionFailure() << ToHex(read.bytes) << " for " << ToHex(expected.bytes);
    return testing::AssertionSuccess();
}

// Armour of random bytes in lines of random length, with runs of white space
// of every kind put anywhere; now and then damaged.
std::string RandomArmour(TextForm form, std::mt19937& generator)
{
    const std::string bytes = RandomBytes(generator() % 40, generator());
    std::string digits = WriteInForm(form, bytes.data(), bytes.size());
    digits.pop_back(); // its newline
    if (form == TextForm::kHex && generator() % 3 == 0)
        for (char& c : digits) c = char(std::toupper(static_cast<unsigned char>(c)));
    static const char kSpaces[] = {' ', '\t', '\n', '\v', '\f', '\r'};
    std::string text;
    for (char digit : digits) {
        while (generator() % 4 == 0) text += kSpaces[generator() % sizeof kSpaces];
        text += digit;
    }
    while (generator() % 3 == 0) text += kSpaces[generator() % sizeof kSpaces];
    switch (generator() % 8) {
    case 0: // a character of neither form, or padding, anywhere
        text.insert(generator() % (text.size() + 1), 1, "=*-_ghGZ\x80\xff."[generator() % 12]);
        break;
    case 1: // the end cut off
        text.resize(generator() % (text.size() + 1));
        break;
    case 2: // more armour after padding
        text += "QUJD";
        break;
    default:
        break;
    }
    return text;
}

TEST(ArmourReader, DecodesAsTheWholeTextDecoderWhereverThePiecesEnd)
{
    std::mt19937 generator(3625);
    for (TextForm form : {TextForm::kBase64, TextForm::kHex}) {
        for (int round = 0; round < 1500; ++round) {
            const std::string text = RandomArmour(form, generator);
            const Reading expected = Reference(form, text);
            for (std::size_t cut = 0; cut <= text.size(); ++cut) {
                ASSERT_TRUE(Same(InPieces(form, text, {cut}), expected))
                    << FormName(form) << " '" << text << "' cut at " << cut;
            }
            // And a character at a time.
            std::vector<std::size_t> everyPlace;
            for (std::size_t cut = 1; cut < text.size(); ++cut) everyPlace.push_back(cut);
            ASSERT_TRUE(Same(InPieces(form, text, everyPlace), expected))
                << FormName(form) << " '" << text << "'";
        }
    }
}

// The text as Windows saves it: after a UTF-8 byte order mark, or in UTF-16
// of either order after its mark.
std::string SavedAs(const std::string& encoding, const std::string& text)
{
    if (encoding == "UTF-8") return "\xef\xbb\xbf" + text;
    const bool little = encoding == "UTF-16LE";
    std::string units = little ? "\xff\xfe" : "\xfe\xff";
    for (const char c : text) units += little ? std::string {c, '\0'} : std::string {'\0', c};
    return units;
}

// Wherever the pieces end, within the mark or a unit, the same verdict and
// bytes as for the plain text.
TEST(ArmourReader, ReadsTextAsWindowsSavesItAsThePlainText)
{
    std::mt19937 generator(4127);
    for (TextForm form : {TextForm::kBase64, TextForm::kHex}) {
        for (const char* encoding : {"UTF-8", "UTF-16LE", "UTF-16BE"}) {
            for (int round = 0; round < 300; ++round) {
                const std::string plain = RandomArmour(form, generator);
                const std::string text = SavedAs(encoding, plain);
                const Reading expected = Reference(form, plain);
                for (std::size_t cut = 0; cut <= text.size(); ++cut) {
                    ASSERT_TRUE(Same(InPieces(form, text, {cut}), expected))
                        << FormName(form) << " " << encoding << " '" << plain << "' cut at " << cut;
                }
                std::vector<std::size_t> everyPlace;
                for (std::size_t cut = 1; cut < text.size(); ++cut) everyPlace.push_back(cut);
                ASSERT_TRUE(Same(InPieces(form, text, everyPlace), expected))
                    << FormName(form) << " " << encoding << " '" << plain << "'";
            }
        }
    }
}

// Half a unit at the end, a unit that is no ASCII character, a zero unit, or
// a mark cut short is no armour.
TEST(ArmourReader, RefusesUtf16ThatHoldsNoAsciiCharacter)
{
    const std::string little = SavedAs("UTF-16LE", "QUJD");
    const std::string big = SavedAs("UTF-16BE", "QUJD");
    for (const std::string& text : {little + "Q", big + "Q", little + std::string("\0\0", 2),
             little + "\xe9\0", big + std::string("\0\xe9", 2), little + "A\x01",
             big
                 + "\x01"
                   "A",
             std::string("\xef\xbb"), std::string("\xef"), std::string("\xfe")}) {
        for (TextForm form : {TextForm::kBase64, TextForm::kHex})
            EXPECT_FALSE(InPieces(form, text, {}).valid) << FormName(form) << " " << ToHex(text);
    }
    // A mark alone is an empty text.
    EXPECT_TRUE(InPieces(TextForm::kBase64, SavedAs("UTF-16LE", ""), {}).valid);
}

// The places where padding may stand and where it may not, white space
// within and after it.
TEST(ArmourReader, TakesPaddingOnlyAtTheEndOfTheLastGroup)
{
    const struct {
        const char* text;
        bool valid;
    } kCases[] = {
        {"QUI=", true},
        {"QQ==", true},
        {"QQ=\n=", true},
        {"QQ==\n\t ", true},
        {"QUI=QUJD", false},
        {"Q===", false},
        {"====", false},
        {"QQ=Q", false},
        {"QQ=", false},
        {"QUI", false},
        {"", true},
        {" \n", true},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(InPieces(TextForm::kBase64, c.text, {}).valid, c.valid) << "'" << c.text << "'";
        EXPECT_EQ(Reference(TextForm::kBase64, c.text).valid, c.valid) << "'" << c.text << "'";
    }
}

} // namespace
