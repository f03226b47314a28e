// Which of the library's ciphertext layouts raw bytes can be, told without
// the password from what each layout allows:
//   - both are whole 8-byte blocks, at least one: a length of 0 or one
//     that is not a multiple of 8 is neither;
//   - a piece-form text never holds a zero byte (it lives in a string), a
//     stream ciphertext holds one wherever its bytes fall so;
//   - up to one 56-byte window the two layouts are the same message, so no
//     one, with or without the password, can tell them apart by its bytes;
//   - beyond, the only trace is the missing zero byte, which a stream
//     ciphertext of that length also lacks now and then: the bytes are
//     called a piece-form text only where that chance is below one in a
//     million.
// Beside them the classifier knows an age file, binary or armoured, by its
// first bytes: no ciphertext of ours begins so but once in 2^152, and an
// age file is never to be read by the old cipher, which has no integrity
// check and would open one now and then as garbage.
// The classifier is fed the bytes in order, so that a file is read once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "cipher_block.h"
#include "piece_codec.h"

enum class CiphertextLayout { kStream, kPiece, kEitherForm, kAgeFile, kNotOurs };

// One piece-form window; up to it both layouts are one message.
constexpr std::uint64_t kPieceWindow = kCipherPiece;
static_assert(kPieceWindow == kPlainPiece + kCipherBlock, "the window is a full piece and its padding");
static_assert(kPieceWindow % kCipherBlock == 0, "a window is whole cipher blocks");

// The shortest length at which bytes without a zero byte are taken for a
// piece-form text: (255/256)^3536 is below 10^-6, (255/256)^3528 above.
constexpr std::uint64_t kShortestProvenPieceForm = 3536;
static_assert(kShortestProvenPieceForm % kCipherBlock == 0, "a length a ciphertext can have");

// How every age file begins: its version line's fixed part, or the armour's
// first line. The longer of the two is all that is needed to tell.
constexpr char kAgeFileStart[] = "age-encryption.org/";
constexpr char kAgeArmourStart[] = "-----BEGIN AGE ENCRYPTED FILE-----";
constexpr std::size_t kAgeStartBytes = sizeof kAgeArmourStart - 1;

// Whether the count first bytes of an input begin as an age file does;
// count below kAgeStartBytes only for an input that ends there.
bool BeginsAsAgeFile(const std::uint8_t* bytes, std::size_t count);

struct LayoutVerdict {
    CiphertextLayout kind = CiphertextLayout::kNotOurs;
    std::string reason; // why, in a few words
};

class LayoutClassifier {
public:
    void Add(const std::uint8_t* bytes, std::size_t count);
    // Once a zero byte has come, and the start is past, only the length is
    // still to learn.
    bool OnlyLengthLeft() const { return zeroSeen_ && length_ >= kAgeStartBytes; }
    // Counts bytes not fed, when the length is known from elsewhere.
    void SkipTo(std::uint64_t length) { length_ = length; }
    LayoutVerdict Finish() const;

private:
    std::uint64_t length_ = 0;
    std::uint8_t start_[kAgeStartBytes] = {};
    bool zeroSeen_ = false;
};

// The layout of raw bytes of that length, with or without a zero byte, that
// do not begin as an age file.
LayoutVerdict RawVerdict(std::uint64_t length, bool zeroSeen);

// "stream form", "piece form", "either form", "age file", "not a ciphertext
// of ours".
const char* LayoutName(CiphertextLayout kind);
