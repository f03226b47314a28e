#include "ciphertext_layout.h"

#include <algorithm>
#include <cstring>

namespace {

std::string Bytes(std::uint64_t count)
{
    return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

bool BeginsWith(const std::uint8_t* bytes, std::size_t count, const char* start)
{
    const std::size_t size = std::strlen(start);
    return count >= size && std::memcmp(bytes, start, size) == 0;
}

} // namespace

bool BeginsAsAgeFile(const std::uint8_t* bytes, std::size_t count)
{
    return BeginsWith(bytes, count, kAgeFileStart) || BeginsWith(bytes, count, kAgeArmourStart);
}

void LayoutClassifier::Add(const std::uint8_t* bytes, std::size_t count)
{
    if (length_ < kAgeStartBytes) {
        const std::size_t taken = std::min<std::size_t>(count, kAgeStartBytes - length_);
        std::memcpy(start_ + length_, bytes, taken);
    }
    length_ += count;
    zeroSeen_ = zeroSeen_ || std::memchr(bytes, 0, count) != nullptr;
}

LayoutVerdict LayoutClassifier::Finish() const
{
    if (BeginsAsAgeFile(start_, std::size_t(std::min<std::uint64_t>(length_, kAgeStartBytes)))) {
        LayoutVerdict verdict;
        verdict.kind = CiphertextLayout::kAgeFile;
        verdict.reason = "begins as an age file does";
        return verdict;
    }
    return RawVerdict(length_, zeroSeen_);
}

LayoutVerdict RawVerdict(std::uint64_t length, bool zeroSeen)
{
    LayoutVerdict verdict;
    if (length == 0) {
        verdict.reason = "empty, and every ciphertext has at least 8 bytes";
        return verdict;
    }
    if (length % kCipherBlock != 0) {
        verdict.reason = Bytes(length) + ", not whole 8-byte blocks";
        return verdict;
    }
    if (zeroSeen) {
        verdict.kind = CiphertextLayout::kStream;
        verdict.reason = "holds a zero byte, which no piece-form text does";
    } else if (length <= kPieceWindow) {
        verdict.kind = CiphertextLayout::kEitherForm;
        verdict.reason = "one window of at most 56 bytes, the same message in either form";
    } else if (length < kShortestProvenPieceForm) {
        verdict.kind = CiphertextLayout::kEitherForm;
        verdict.reason = "no zero byte, as a stream ciphertext of " + Bytes(length) + " too has now and then";
    } else {
        verdict.kind = CiphertextLayout::kPiece;
        verdict.reason = "no zero byte in " + Bytes(length);
    }
    return verdict;
}

const char* LayoutName(CiphertextLayout kind)
{
    switch (kind) {
    case CiphertextLayout::kStream:
        return "stream form";
    case CiphertextLayout::kPiece:
        return "piece form";
    case CiphertextLayout::kEitherForm:
        return "either form";
    case CiphertextLayout::kAgeFile:
        return "age file";
    case CiphertextLayout::kNotOurs:
        break;
    }
    return "not a ciphertext of ours";
}
