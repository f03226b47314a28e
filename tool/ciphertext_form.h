// Which of the library's ciphertext layouts a file's bytes can be, told
// without the password from what each layout allows:
//   - both are whole 8-byte blocks, at least one: a length of 0 or one
//     that is not a multiple of 8 is neither;
//   - a piece-form text never holds a zero byte (it lives in a string), a
//     stream ciphertext holds one wherever its bytes fall so;
//   - up to one 56-byte window the two layouts are the same message, so no
//     one, with or without the password, can tell them apart;
//   - beyond, the only trace is the missing zero byte, which a stream
//     ciphertext of that length also lacks now and then: the file is called
//     a piece-form text only where that chance is below one in a million;
//   - armour is white space and the digits of hex or base64, decoding to
//     whole blocks. A raw ciphertext made of those characters alone would
//     need 16 bytes or more and comes once in 10^8 at that length, fewer
//     the longer it is.
// Beside them the classifier knows an age file, which begins with the age
// v1 version line: migrate writes them and decrypt reads them, and no
// ciphertext of ours begins so but once in 2^176.
// The classifier is fed the bytes in order, so that a file is read once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "armour.h"
#include "text_forms.h"

enum class CiphertextKind { kStream, kPiece, kArmouredStream, kEitherForm, kNotOurs };

// One piece-form window; up to it both layouts are one message.
constexpr std::uint64_t kPieceWindow = 56;

// The shortest length at which a file without a zero byte is taken for a
// piece-form text: (255/256)^3536 is below 10^-6, (255/256)^3528 above.
constexpr std::uint64_t kShortestProvenPieceForm = 3536;

struct FormVerdict {
    CiphertextKind kind = CiphertextKind::kNotOurs;
    TextForm armour = TextForm::kRaw; // kArmouredStream: hex or base64
    std::string reason; // why, in a few words
};

class FormClassifier {
public:
    FormClassifier();
    void Add(const char* bytes, std::size_t count);
    // Once a zero byte has come and the bytes are no armour, only the length
    // is still to learn.
    bool OnlyLengthLeft() const { return zeroSeen_ && !hex_.valid && !base64_.valid; }
    // The bytes so far begin with the age v1 version line and its line feed.
    bool BeginsAsAgeFile() const;
    // Counts bytes not fed, when the length is known from elsewhere.
    void SkipTo(std::uint64_t length) { length_ = length; }
    FormVerdict Finish();

private:
    struct ArmourTrial {
        explicit ArmourTrial(TextForm form);
        TextForm form;
        ArmourReader reader;
        bool valid = true;
        std::uint64_t decoded = 0;
    };
    void Try(ArmourTrial& trial, const char* bytes, std::size_t count);
    void MatchAgeStart(const char* bytes, std::size_t count);

    std::uint64_t length_ = 0;
    bool ageStartHolds_ = true; // no byte so far differs from the version line
    bool zeroSeen_ = false;
    ArmourTrial hex_;
    ArmourTrial base64_;
};

// The layout of raw bytes of that length, with or without a zero byte: all
// that Finish tells of bytes that are not armour.
FormVerdict RawVerdict(std::uint64_t length, bool zeroSeen);

// "stream form", "piece form", "armoured stream form", "either form",
// "not a ciphertext of ours".
const char* KindName(CiphertextKind kind);

// What identify calls a file that BeginsAsAgeFile.
constexpr char kAgeFileKindName[] = "age file";
