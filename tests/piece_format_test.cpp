// The piece format: texts come back exactly, through the unchanged decoder,
// or are refused; wherever the 48-byte grid works it is kept byte for
// byte.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "corvanel_encrypt.h"
#include "piece_codec.h"
#include "test_support.h"

namespace {

// Cast to char so that it equals a string's byte also where char is signed; a plain 0xA7 would
// compare as the int 167 and never match there.
constexpr char kMarkerByte = char(0xA7);

std::string EncryptText(const std::string& text, const std::string& password)
{
    return IntoText(cEncryptText, text, CORVANEL_ENCRYPT_TEXT_CAPACITY(text.size()), password);
}

std::string DecryptText(const std::string& ciphertext, const std::string& password)
{
    return IntoText(cDecryptText, ciphertext, CORVANEL_DECRYPT_TEXT_CAPACITY(ciphertext.size()), password);
}

// The 48-byte grid: 48-byte pieces behind the fewest markers that leave no
// zero byte, with no bound on the markers. Gives the cipher pieces.
std::vector<std::string> GridPieces(const std::string& text, const ProviderKey& key)
{
    std::vector<std::string> pieces;
    std::size_t offset = 0;
    // The body runs once even for an empty text, which still gets one cipher piece. A text of 100
    // bytes gives pieces of 48, 48 and 4.
    do {
        std::string candidate = text.substr(offset, kPlainPiece);
        std::string piece;
        // Each retry puts one more marker in front and encrypts again. Up to 7 markers on 48 bytes
        // pad to 56; the eighth makes 56 bytes of plaintext, which pad to 64.
        while ((piece = key.Encrypt(candidate)).find('\0') != std::string::npos)
            candidate.insert(0, 1, kMarkerByte);
        pieces.push_back(piece);
        offset += kPlainPiece;
    } while (offset < text.size());
    return pieces;
}

// Whether the 48-byte grid decodes back to the text: no piece of text
// begins with a marker and every cipher piece but the last is 56 bytes.
bool GridRoundTrips(const std::string& text, const std::vector<std::string>& pieces)
{
    // The decoder strips leading markers, so one that belongs to the text would be lost with those
    // added in encryption.
    for (std::size_t offset = 0; offset < text.size(); offset += kPlainPiece)
        if (text[offset] == kMarkerByte) return false;
    // The decoder cuts the ciphertext every 56 bytes, so a piece of another length before the last
    // would shift all windows after it, and a longer last piece would be split in two.
    for (std::size_t i = 0; i < pieces.size(); ++i)
        if (pieces[i].size() > kCipherPiece || (i + 1 < pieces.size() && pieces[i].size() != kCipherPiece))
            return false;
    return true;
}

// Random texts with marker bytes where they hurt: at, just before and just
// after piece boundaries, alone and in short runs.
std::string TextWithMarkersNearBoundaries(std::mt19937& generator)
{
    std::string text = RandomBytes(generator() % 3000, generator(), 1);
    for (std::size_t boundary = kPlainPiece; boundary < text.size(); boundary += kPlainPiece) {
        if (generator() % 3 == 0) continue;
        // Gives 2 bytes before to 2 bytes after the boundary: 46 to 50 for the boundary at 48. A
        // run of 6 from 46 covers offsets 46 to 51, so the piece after the cut would begin with a
        // marker.
        const std::size_t start = boundary - 2 + generator() % 5;
        const std::size_t run = 1 + generator() % 6;
        for (std::size_t i = start; i < start + run && i < text.size(); ++i) text[i] = kMarkerByte;
    }
    // A text that begins with a marker is refused by encryption, so the round trips could not use
    // it.
    if (!text.empty() && text[0] == kMarkerByte) text[0] = 'x';
    return text;
}

TEST(PieceFormat, StripsEveryLeadingMarkerAndNothingElse)
{
    // Some literals are split after the escape because a, b and c are hex digits and would be read
    // as part of it. The cases with a marker at the end or behind a letter show that stripping
    // stops at the first other byte.
    const struct {
        std::string block;
        std::string rest;
    } cases[] = {{"\xA7\xA7"
                  "abc",
                     "abc"},
        {"a\xA7", "a\xA7"}, {"\xA7\xA7", ""}, {"", ""},
        {"\xA7"
         "b\xA7",
            "b\xA7"}};
    for (const auto& c : cases) {
        const PlainBytes rest
            = StripMarkers(reinterpret_cast<const std::uint8_t*>(c.block.data()), c.block.size());
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(rest.bytes), rest.count), c.rest);
    }
}

TEST(PieceFormat, KeepsThe48ByteGridWhereverItRoundTrips)
{
    // The same password as in the EncryptText call below; with another key the two ciphertexts
    // could not be compared.
    const ProviderKey key("grid");
    std::mt19937 generator(2024);
    int compared = 0;
    for (int i = 0; i < 200; ++i) {
        const std::string text = i % 2 ? TextWithMarkersNearBoundaries(generator)
                                       : RandomBytes(generator() % 2000, generator(), 1);
        const std::vector<std::string> pieces = GridPieces(text, key);
        // Where the grid fails, encryption has to cut differently or refuse, so there is nothing
        // to compare.
        if (!GridRoundTrips(text, pieces)) continue;
        ++compared;
        std::string grid;
        for (const std::string& piece : pieces) grid += piece;
        const std::string ciphertext = EncryptText(text, "grid");
        EXPECT_EQ(ToHex(ciphertext), ToHex(grid)) << "text of " << text.size();
    }
    // Keeps the test from passing when nearly all of the 200 texts were skipped above.
    EXPECT_GT(compared, 50) << "too few texts to compare";
}

TEST(PieceFormat, RoundTripsRandomTextsWithMarkersAtPieceBoundaries)
{
    TempFolder folder;
    std::mt19937 generator(7);
    for (int i = 0; i < 300; ++i) {
        const std::string text = TextWithMarkersNearBoundaries(generator);
        // Lengths from 0 to 19, so the empty password can occur too.
        const std::string password = RandomBytes(generator() % 20, generator(), 1);
        const std::string ciphertext = EncryptText(text, password);
        const std::string inFile = IntoFile(cEncryptTextFile, text, folder.Path("cipher"), password);
        // cDecryptText takes its ciphertext without a length, so a zero byte inside would end it
        // early.
        EXPECT_EQ(inFile.find('\0'), std::string::npos);
        EXPECT_EQ(inFile, ciphertext);
        EXPECT_EQ(DecryptText(ciphertext, password), text) << "text of " << text.size();
        EXPECT_EQ(IntoFile(cDecryptTextFile, ciphertext, folder.Path("plain"), password), text)
            << "text of " << text.size();
    }
}

// A 48-byte piece that no marker count from 0 to 7 frees of zero bytes: the
// 48-byte grid alone would give it a 64-byte cipher piece.
std::string PieceNeedingEightMarkers(const ProviderKey& key)
{
    std::mt19937 generator(48);
    for (;;) {
        std::string piece = RandomBytes(kPlainPiece, generator(), 1);
        if (piece[0] == kMarkerByte) continue;
        std::string candidate = piece;
        bool needsMore = true;
        // Tries 0 to 7 markers and stops at the first count that works. About one ciphertext of 56
        // random bytes in five holds a zero byte, so eight misses in a row take some hundred
        // thousand pieces to find; the fixed seed makes the search repeatable.
        for (int markers = 0; markers < 8 && needsMore; ++markers, candidate.insert(0, 1, kMarkerByte))
            needsMore = key.Encrypt(candidate).find('\0') != std::string::npos;
        if (needsMore) return piece;
    }
}

TEST(PieceFormat, CarriesAPieceThatWouldNeedEightMarkers)
{
    TempFolder folder;
    const ProviderKey key("needle");
    const std::string piece = PieceNeedingEightMarkers(key);
    // The hard piece stands alone as the last one, first with more text behind it, and at offset
    // 96, where the grid would start its third piece.
    for (const std::string& text : {piece, piece + RandomBytes(100, 1, 1), RandomBytes(96, 2, 1) + piece}) {
        const std::string ciphertext = EncryptText(text, "needle");
        EXPECT_EQ(ciphertext.find('\0'), std::string::npos);
        EXPECT_EQ(DecryptText(ciphertext, "needle"), text);
        EXPECT_EQ(IntoFile(cDecryptTextFile, ciphertext, folder.Path("plain"), "needle"), text);
    }
}

TEST(PieceFormat, RefusesWhatTheDecoderCannotGiveBackBeforeWritingAnything)
{
    // In the second text the markers fill offsets 40 to 69, so a cut anywhere from 48 to 55 leaves
    // a marker in front of the next piece. The third has 61 bytes, too many for one 56-byte cipher
    // piece, and every cut in it falls before a marker.
    const struct {
        const char* what;
        std::string text;
        const char* message;
    } cases[] = {
        {"text begins with a marker",
            "\xA7"
            "abc",
            "Error Text Begins with the Marker Byte A7!"},
        {"marker run over a piece boundary",
            std::string(40, 'x') + std::string(30, kMarkerByte) + std::string(40, 'y'),
            "Error Marker Bytes A7 Leave No Place to Cut the Text!"},
        {"text ends in a long marker run", "x" + std::string(60, kMarkerByte),
            "Error Marker Bytes A7 Leave No Place to Cut the Text!"},
    };
    for (const auto& c : cases) {
        // Starts empty, so that the last check shows the refusal came before any output.
        char output[512] = "";
        EXPECT_EQ(cEncryptText(c.text.c_str(), output, "pw", 0, 0), 1) << c.what;
        EXPECT_EQ(LastMessage(), c.message) << c.what;
        EXPECT_STREQ(output, "") << c.what;
    }
}

TEST(PieceFormat, CarriesMarkerRunsThatAPieceBoundaryCanAvoid)
{
    // In the second text the markers fill offsets 45 to 54, so a cut at 55 puts a letter first,
    // and 55 bytes still pad to 56. The third has 51 bytes and fits one piece without a cut.
    const std::string texts[] = {
        std::string(10, 'a') + std::string(20, kMarkerByte) + std::string(30, 'b'), // inside a piece
        std::string(45, 'a') + std::string(10, kMarkerByte) + std::string(50, 'b'), // over a boundary
        "x" + std::string(50, kMarkerByte), // a last piece past 48
    };
    for (const std::string& text : texts) {
        const std::string ciphertext = EncryptText(text, "pw");
        EXPECT_EQ(DecryptText(ciphertext, "pw"), text);
    }
}

} // namespace

// A window whose message holds a zero byte, which no text does, gives every
// byte from the zero on as zero, in a file as in a text: the bytes behind it
// are not the text's. Such windows come only from a ciphertext that was not
// a piece-form text, or a wrong password that passed the padding check.
TEST(PieceFormat, AWindowReadsAsZerosFromItsFirstZeroByteOn)
{
    const ProviderKey key("pw");
    const struct {
        const char* what;
        std::string message; // the window's plaintext
        std::string plain; // the file's bytes from it
    } cases[] = {
        {"zero inside", std::string("ab\0cd", 5), std::string("ab\0\0\0", 5)},
        {"zero first", std::string("\0xyz", 4), std::string(4, '\0')},
        {"zero last", std::string("abc\0", 4), std::string("abc\0", 4)},
        {"markers, then a zero", std::string("\xA7\xA7q\0r", 5), std::string("q\0\0", 3)},
    };
    // A full window before each, so that the rule holds past the first.
    std::string full;
    for (char filler = 'a'; full.empty() || key.Encrypt(full).find('\0') != std::string::npos; ++filler)
        full.assign(kCipherPiece - 1, filler);
    const std::string before = key.Encrypt(full);
    TempFolder folder;
    for (const auto& c : cases) {
        const std::string window = key.Encrypt(c.message);
        ASSERT_EQ(window.find('\0'), std::string::npos) << c.what << ": pick another message";
        EXPECT_EQ(IntoFile(cDecryptTextFile, before + window, folder.Path("plain"), "pw"), full + c.plain)
            << c.what;
        EXPECT_EQ(DecryptText(before + window, "pw"), full + c.plain.substr(0, c.plain.find('\0'))) << c.what;
    }
}
