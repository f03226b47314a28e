// The six operations with a text at one end: sizes, the caller's buffer, how
// the layouts cross between operations, and what each failure leaves.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "corvanel_encrypt.h"
#include "test_support.h"

namespace {

// Cast to char so that it compares equal to string elements where char is signed.
constexpr char kMarkerByte = char(0xA7);

// The folder is a member of the fixture, so every test starts with an empty one and file names
// cannot clash between tests.
class TextTransfer : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return folder_.Path(name); }

    TempFolder folder_;
};

// A piece near the grid encrypts to 56 bytes, and a short tail to 8 or 16 depending on its
// markers. So 48 bytes give 56, 49 give 56 plus 8 or 16, and 100 give twice 56 plus 8 or 16.
TEST_F(TextTransfer, EncryptsTextsToTheSizesThePiecesGive)
{
    const struct {
        std::size_t length;
        std::set<std::size_t> sizes;
    } cases[] = {{0, {8}}, {48, {56}}, {49, {64, 72}}, {100, {120, 128}}};
    for (const auto& c : cases) {
        // Bytes start at 1 because a zero would end the source string early. The leading t keeps a
        // marker from opening the text, where decryption would drop it.
        const std::string text
            = RandomBytes(c.length, unsigned(c.length), 1).replace(0, c.length ? 1 : 0, "t");
        const std::string ciphertext
            = IntoText(cEncryptText, text, CORVANEL_ENCRYPT_TEXT_CAPACITY(c.length), "pw");
        EXPECT_EQ(c.sizes.count(ciphertext.size()), 1u) << c.length << " gave " << ciphertext.size();
        // The file must hold the same bytes as the text, so the choice of cuts and markers has to
        // be repeatable.
        EXPECT_EQ(IntoFile(cEncryptTextFile, text, Path("destination"), "pw"), ciphertext) << c.length;
        // The plaintext is no longer than its ciphertext, so that size and a terminator are room
        // enough.
        EXPECT_EQ(IntoText(cDecryptText, ciphertext, ciphertext.size() + 1, "pw"), text);
        EXPECT_EQ(IntoFile(cDecryptTextFile, ciphertext, Path("destination"), "pw"), text);
    }
}

// The exports do not know the buffer's size, so what they clear is measured by the string found
// there: "abc" and its terminator become zeros, while the X behind them stays.
TEST_F(TextTransfer, ClearsOnlyTheStringThatTheOutputHeldOnEntry)
{
    char output[64] = "abc\0XYZ";
    EXPECT_EQ(cDecryptText("", output, "pw", 0, 0), 1);
    EXPECT_EQ(std::string(output, 4), std::string(4, '\0'));
    EXPECT_EQ(output[4], 'X');

    char longer[64] = "a string longer than the result";
    ASSERT_EQ(cEncryptText("", longer, "pw", 0, 0), 0);
    // The old string is longer than the 8 bytes of the result, so a missing terminator would show
    // as a longer text.
    EXPECT_EQ(std::string(longer).size(), 8u);
}

// A text this short is a single piece, which the file operations can read as one whole message.
TEST_F(TextTransfer, CrossesBetweenOperationsWhereTheLayoutsAgree)
{
    const std::string text = "short enough for one piece";
    const std::string onePiece = IntoFile(cEncryptTextFile, text, Path("destination"), "pw");
    WriteFile(Path("piece"), onePiece);
    EXPECT_EQ(IntoText(cDecryptFileText, Path("piece"), onePiece.size() + 1, "pw"), text);
    std::string markersAndText = IntoFile(cDecryptFile, Path("piece"), Path("destination"), "pw");
    // Decrypting to a file keeps the markers in front of the piece, unlike decrypting to a text,
    // so they are skipped before the comparison.
    EXPECT_EQ(markersAndText.substr(markersAndText.find_first_not_of(kMarkerByte)), text);

    WriteFile(Path("short"), text);
    const std::string streamText
        = IntoText(cEncryptFileText, Path("short"), CORVANEL_ENCRYPT_FILE_TEXT_CAPACITY(text.size()), "pw");
    // An empty text here would mean that the encryption was refused, and the decryptions below
    // would have nothing to work on.
    ASSERT_FALSE(streamText.empty()) << LastMessage();
    EXPECT_EQ(IntoText(cDecryptText, streamText, streamText.size() + 1, "pw"), text);
    EXPECT_EQ(IntoFile(cDecryptTextFile, streamText, Path("destination"), "pw"), text);
}

TEST_F(TextTransfer, DropsMarkersAtTheStartOfEveryDecryptedChunkOfAFile)
{
    std::string plain = RandomBytes(2500, 9, 1);
    // Removes the markers that chance put in, so that those planted below are the only ones.
    for (char& c : plain)
        if (c == kMarkerByte) c = 'm';
    plain.replace(0, 2, 2, kMarkerByte);
    plain.replace(1000, 3, 3, kMarkerByte);
    // Chunks are 1000 bytes, so this marker lies inside the second one and must survive, while the
    // runs at 0 and 1000 open a chunk and are dropped.
    plain.replace(1500, 1, 1, kMarkerByte);
    WriteFile(Path("plain"), plain);
    std::string cipherName = Path("cipher");
    ASSERT_EQ(cEncryptFile(Path("plain").c_str(), cipherName.data(), "pw", 0, 0), 0);
    std::string expected = plain;
    // The later run goes first, because erasing at the start would shift it. Five bytes go, and
    // 2495 remain.
    expected.erase(1000, 3).erase(0, 2);
    EXPECT_EQ(IntoText(cDecryptFileText, cipherName, plain.size() + 1, "pw"), expected);
}

TEST_F(TextTransfer, CutsADecryptedPieceAtAZeroByteInATextButNotInAFile)
{
    const ProviderKey key("pw");
    std::string plain, piece;
    // The ciphertext is passed as a C string, so the last letter changes until no zero byte is in
    // it. The length of 5 keeps the zero inside the literal.
    for (char suffix = 'a'; piece.empty() || piece.find('\0') != std::string::npos; ++suffix)
        piece = key.Encrypt(plain = std::string("ab\0cd", 5) + suffix);
    EXPECT_EQ(IntoText(cDecryptText, piece, piece.size() + 1, "pw"), "ab");
    // The file keeps all 6 bytes of the piece, but those after the zero byte come out as zeros
    // too.
    EXPECT_EQ(IntoFile(cDecryptTextFile, piece, Path("destination"), "pw"), std::string("ab\0\0\0\0", 6));
}

// Among some 3000 ciphertext bytes a zero is all but certain, and the fixed seed makes the outcome
// the same in every run.
TEST_F(TextTransfer, RefusesAFileCiphertextThatATextCannotHold)
{
    const std::string plain = RandomBytes(3000, 10);
    WriteFile(Path("plain"), plain);
    std::string cipherName = Path("cipher");
    ASSERT_EQ(cEncryptFile(Path("plain").c_str(), cipherName.data(), "pw", 0, 0), 0);
    const std::string text
        = IntoText(cEncryptFileText, Path("plain"), CORVANEL_ENCRYPT_FILE_TEXT_CAPACITY(3000), "pw", 1);
    EXPECT_EQ(LastMessage(), "Error Ciphertext Holds a Zero Byte and Cannot Be a Text!");
    EXPECT_EQ(text.size() % 1000, 0u) << "only whole chunks are appended";
    // What was appended before the refusal must be the start of the ciphertext that the file
    // operation wrote.
    EXPECT_EQ(ReadFile(cipherName).substr(0, text.size()), text);
}

// The byte count in each message is the size of the ciphertext piece that was refused, not of the
// whole input.
TEST_F(TextTransfer, ReportsEachRefusedDecryptionAndLeavesAnEmptyText)
{
    const std::string ciphertext = IntoText(cEncryptText, std::string(100, 'c'), 200, "right");
    EXPECT_EQ(IntoText(cDecryptText, "", 16, "pw", 1), "");
    EXPECT_EQ(LastMessage(), "Error 80090005 during CryptDecrypt! 0 Bytes Required");
    EXPECT_EQ(IntoText(cDecryptText, ciphertext, 200, "wrong", 1), "");
    // The wrong password already fails on the first piece, whose ciphertext is 56 bytes.
    EXPECT_EQ(LastMessage(), "Error 80090005 during CryptDecrypt! 56 Bytes Required");
    // The platform's provider, asked alone, would take these nine bytes for a
    // ciphertext of this password.
    EXPECT_EQ(IntoText(cDecryptText, FromHex("44b18e5795a45e9d34"), 16, "secret", 1), "");
    EXPECT_EQ(LastMessage(), "Error 80090005 during CryptDecrypt! 9 Bytes Required");
}

} // namespace
