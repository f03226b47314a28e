#include "ciphertext_form.h"

#include <cstring>

#include "age_sizes.h"

namespace {

constexpr std::uint64_t kBlock = 8;
// The version line and the line feed that ends it.
constexpr std::uint64_t kAgeStartSize = sizeof kAgeVersionLine;

std::string Bytes(std::uint64_t count)
{
    return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

} // namespace

FormClassifier::ArmourTrial::ArmourTrial(TextForm form)
    : form(form)
    , reader(form)
{
}

FormClassifier::FormClassifier()
    : hex_(TextForm::kHex)
    , base64_(TextForm::kBase64)
{
}

void FormClassifier::Try(ArmourTrial& trial, const char* bytes, std::size_t count)
{
    if (!trial.valid) return;
    std::string decoded;
    trial.valid = trial.reader.Add(bytes, count, decoded);
    trial.decoded += decoded.size();
}

void FormClassifier::MatchAgeStart(const char* bytes, std::size_t count)
{
    for (std::size_t i = 0; ageStartHolds_ && i < count && length_ + i < kAgeStartSize; ++i) {
        const std::uint64_t at = length_ + i;
        ageStartHolds_ = bytes[i] == (at + 1 < kAgeStartSize ? kAgeVersionLine[at] : '\n');
    }
}

bool FormClassifier::BeginsAsAgeFile() const
{
    return ageStartHolds_ && length_ >= kAgeStartSize;
}

void FormClassifier::Add(const char* bytes, std::size_t count)
{
    MatchAgeStart(bytes, count);
    length_ += count;
    if (OnlyLengthLeft()) return;
    // UTF-16 armour holds zero bytes: the readers tell it from raw bytes.
    zeroSeen_ = zeroSeen_ || std::memchr(bytes, 0, count) != nullptr;
    Try(hex_, bytes, count);
    Try(base64_, bytes, count);
}

FormVerdict FormClassifier::Finish()
{
    FormVerdict verdict;
    // Hex digits are base64 digits too: a text of hex digits alone is hex.
    for (ArmourTrial* trial : {&hex_, &base64_}) {
        if (!trial->valid) continue;
        std::string decoded;
        trial->valid = trial->reader.Finish(decoded);
        trial->decoded += decoded.size();
        if (!trial->valid || trial->decoded == 0 || trial->decoded % kBlock != 0) continue;
        verdict.kind = CiphertextKind::kArmouredStream;
        verdict.armour = trial->form;
        verdict.reason = std::string(FormName(trial->form)) + " lines of " + Bytes(trial->decoded);
        return verdict;
    }
    return RawVerdict(length_, zeroSeen_);
}

FormVerdict RawVerdict(std::uint64_t length, bool zeroSeen)
{
    FormVerdict verdict;
    if (length == 0) {
        verdict.reason = "empty, and every ciphertext has at least 8 bytes";
        return verdict;
    }
    if (length % kBlock != 0) {
        verdict.reason = Bytes(length) + ", not whole 8-byte blocks";
        return verdict;
    }
    if (zeroSeen) {
        verdict.kind = CiphertextKind::kStream;
        verdict.reason = "holds a zero byte, which no piece-form text does";
    } else if (length <= kPieceWindow) {
        verdict.kind = CiphertextKind::kEitherForm;
        verdict.reason = "one window of at most 56 bytes, the same message in either form";
    } else if (length < kShortestProvenPieceForm) {
        verdict.kind = CiphertextKind::kEitherForm;
        verdict.reason = "no zero byte, as a stream ciphertext of " + Bytes(length) + " too has now and then";
    } else {
        verdict.kind = CiphertextKind::kPiece;
        verdict.reason = "no zero byte in " + Bytes(length);
    }
    return verdict;
}

const char* KindName(CiphertextKind kind)
{
    switch (kind) {
    case CiphertextKind::kStream:
        return "stream form";
    case CiphertextKind::kPiece:
        return "piece form";
    case CiphertextKind::kArmouredStream:
        return "armoured stream form";
    case CiphertextKind::kEitherForm:
        return "either form";
    case CiphertextKind::kNotOurs:
        break;
    }
    return "not a ciphertext of ours";
}
