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
