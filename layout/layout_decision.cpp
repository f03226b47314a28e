#include "layout_decision.h"

#include <cstdint>
#include <cstring>

#include "collecting_sink.h"
#include "library_call.h"
#include "operations.h"
#include "replay_source.h"
#include "secret_buffer.h"

namespace {

constexpr std::size_t kHeadChunk = 4096;
static_assert(kHeadChunk >= kAgeStartBytes, "one read tells an age file");

// The first bytes of the ciphertext: up to a zero byte, or to its end, or
// (enough) just enough to tell an age file.
struct Head {
    SecretBuffer bytes;
    bool ended = false;
    bool zero = false;
};

enum class HeadExtent { kToZeroByte, kToEnd, kAgeStart };

bool ReadHead(Source& source, HeadExtent extent, Head& head)
{
    std::uint8_t chunk[kHeadChunk];
    bool read = true;
    do {
        std::size_t count = 0;
        read = source.Read(chunk, sizeof chunk, count, head.ended);
        head.bytes.Append(reinterpret_cast<const char*>(chunk), count);
        head.zero = head.zero || std::memchr(chunk, 0, count) != nullptr;
    } while (read && !head.ended && extent != HeadExtent::kAgeStart
        && !(extent == HeadExtent::kToZeroByte && head.zero));
    WipeSecret(chunk, sizeof chunk);
    return read;
}

// Takes the bytes of an encryption and compares them with a ciphertext as
// they come.
class MatchingSink final : public Sink {
public:
    explicit MatchingSink(const SecretBuffer& expected)
        : expected_(expected)
    {
    }
    bool Accept(const std::uint8_t* bytes, std::size_t count) override
    {
        same_ = same_ && count <= expected_.Size() - offset_
            && std::memcmp(expected_.Text() + offset_, bytes, count) == 0;
        if (same_) offset_ += count;
        return true;
    }
    bool AllOf() const { return same_ && offset_ == expected_.Size(); }

private:
    const SecretBuffer& expected_;
    std::size_t offset_ = 0;
    bool same_ = true;
};

bool Same(SecretBuffer& one, SecretBuffer& other)
{
    return one.Size() == other.Size() && std::memcmp(one.Text(), other.Text(), one.Size()) == 0;
}

bool Deliver(SecretBuffer& text, Sink& plaintext)
{
    return text.Size() == 0
        || plaintext.Accept(reinterpret_cast<const std::uint8_t*>(text.Data()), text.Size());
}

// The piece reading of cipher, held whole and free of zero bytes, into
// pieces: the library's message, or one of ours where a piece read holds a
// zero byte, which no text does.
std::string ReadAsPieces(const SecretBuffer& cipher, const SecretBuffer& password, CollectingSink& pieces)
{
    HostEndpoints endpoints;
    endpoints.text = cipher.Text();
    endpoints.destination = &pieces;
    std::string message = RunLibraryCall(kDecryptTextFile, endpoints, password);
    if (message.empty() && pieces.HeldZero()) message = "a piece read holds a zero byte";
    return message;
}

// Whether the piece encoding of text under password is cipher, byte for byte.
bool EncodesBackTo(const SecretBuffer& text, const SecretBuffer& password, const SecretBuffer& cipher)
{
    MatchingSink encoded(cipher);
    HostEndpoints endpoints;
    endpoints.text = text.Text();
    endpoints.destination = &encoded;
    return RunLibraryCall(kEncryptTextFile, endpoints, password).empty() && encoded.AllOf();
}

std::string ReadAsStream(Source& cipher, const SecretBuffer& password, Sink& plaintext)
{
    HostEndpoints endpoints;
    endpoints.source = &cipher;
    endpoints.destination = &plaintext;
    return RunLibraryCall(kDecryptFile, endpoints, password);
}

// Counts the bytes that pass, so that a file cut short of a whole block is
// called so once its end is read, however far beyond the head that is.
class CountingSource final : public Source {
public:
    explicit CountingSource(Source& source)
        : source_(source)
    {
    }
    bool Read(std::uint8_t* bytes, std::size_t capacity, std::size_t& count, bool& last) override
    {
        const bool read = source_.Read(bytes, capacity, count, last);
        counted_ += count;
        ended_ = ended_ || (read && last);
        return read;
    }
    bool Ended() const { return ended_; }
    std::uint64_t Counted() const { return counted_; }

private:
    Source& source_;
    std::uint64_t counted_ = 0;
    bool ended_ = false;
};

// The stream reading of the whole ciphertext into plaintext, as it comes.
void DecryptStreamInto(
    Source& cipher, const SecretBuffer& password, Sink& plaintext, LayoutDecision& decision)
{
    CountingSource counted(cipher);
    decision.form = CiphertextLayout::kStream;
    decision.libraryMessage = ReadAsStream(counted, password, plaintext);
    decision.opened = decision.libraryMessage.empty();
    if (decision.opened || !counted.Ended()) return;
    const LayoutVerdict verdict = RawVerdict(counted.Counted(), true);
    if (verdict.kind != CiphertextLayout::kNotOurs) return;
    decision.form = CiphertextLayout::kNotOurs;
    decision.reason = verdict.reason;
}

void Take(SecretBuffer& text, CiphertextLayout form, Sink& plaintext, LayoutDecision& decision)
{
    decision.form = form;
    decision.libraryMessage.clear();
    decision.opened = Deliver(text, plaintext);
}

// Bytes without a zero byte, held whole: the piece form where it is proven or
// where only it opens, the stream form where it opens and the piece form is
// not proven; one window that reads both ways, to different texts, is left
// undecided.
void DecideHeld(const SecretBuffer& cipher, Source& rest, const SecretBuffer& password, Sink& plaintext,
    LayoutDecision& decision)
{
    const bool oneWindow = cipher.Size() <= kPieceWindow;
    CollectingSink pieces;
    const bool piecesOpen = ReadAsPieces(cipher, password, pieces).empty();
    decision.pieces = pieces.Accepted();
    const bool proven = piecesOpen && EncodesBackTo(pieces.Bytes(), password, cipher);
    if (proven && !oneWindow) return Take(pieces.Bytes(), CiphertextLayout::kPiece, plaintext, decision);

    CollectingSink stream;
    ReplaySource held(cipher, true, rest);
    decision.libraryMessage = ReadAsStream(held, password, stream);
    if (decision.libraryMessage.empty()) {
        if (!proven) return Take(stream.Bytes(), CiphertextLayout::kStream, plaintext, decision);
        if (Same(stream.Bytes(), pieces.Bytes()))
            return Take(stream.Bytes(), CiphertextLayout::kEitherForm, plaintext, decision);
        decision.form = CiphertextLayout::kEitherForm;
        decision.undecided = true;
        return;
    }
    if (piecesOpen) return Take(pieces.Bytes(), CiphertextLayout::kPiece, plaintext, decision);
    decision.form = oneWindow ? CiphertextLayout::kEitherForm : CiphertextLayout::kStream;
}

bool RefusedByItsStart(const Head& head, LayoutDecision& decision)
{
    const auto* start = reinterpret_cast<const std::uint8_t*>(head.bytes.Text());
    if (!BeginsAsAgeFile(start, head.bytes.Size())) return false;
    decision.form = CiphertextLayout::kAgeFile;
    decision.reason = "an age file, which the old cipher does not read";
    return true;
}

void DecryptFound(Source& ciphertext, const SecretBuffer& password, Sink& plaintext, LayoutDecision& decision)
{
    Head head;
    if (!ReadHead(ciphertext, HeadExtent::kToZeroByte, head) || RefusedByItsStart(head, decision)) return;
    ReplaySource replayed(head.bytes, head.ended, ciphertext);
    if (head.ended) {
        const LayoutVerdict verdict = RawVerdict(head.bytes.Size(), head.zero);
        if (verdict.kind == CiphertextLayout::kNotOurs) {
            decision.reason = verdict.reason;
            return;
        }
        if (!head.zero) return DecideHeld(head.bytes, ciphertext, password, plaintext, decision);
    }
    DecryptStreamInto(replayed, password, plaintext, decision);
}

void DecryptAsStream(
    Source& ciphertext, const SecretBuffer& password, Sink& plaintext, LayoutDecision& decision)
{
    Head head;
    if (!ReadHead(ciphertext, HeadExtent::kAgeStart, head) || RefusedByItsStart(head, decision)) return;
    ReplaySource replayed(head.bytes, head.ended, ciphertext);
    DecryptStreamInto(replayed, password, plaintext, decision);
}

void DecryptAsPieces(
    Source& ciphertext, const SecretBuffer& password, Sink& plaintext, LayoutDecision& decision)
{
    Head head;
    if (!ReadHead(ciphertext, HeadExtent::kToEnd, head) || RefusedByItsStart(head, decision)) return;
    if (head.zero) {
        decision.reason = "holds a zero byte, which no piece-form text does";
        return;
    }
    CollectingSink pieces;
    decision.form = CiphertextLayout::kPiece;
    decision.libraryMessage = ReadAsPieces(head.bytes, password, pieces);
    decision.pieces = pieces.Accepted();
    if (decision.libraryMessage.empty()) decision.opened = Deliver(pieces.Bytes(), plaintext);
}

} // namespace

LayoutDecision DecryptInLayout(
    Source& ciphertext, LayoutChoice choice, const SecretBuffer& password, Sink& plaintext)
{
    LayoutDecision decision;
    switch (choice) {
    case LayoutChoice::kFound:
        DecryptFound(ciphertext, password, plaintext, decision);
        break;
    case LayoutChoice::kStream:
        DecryptAsStream(ciphertext, password, plaintext, decision);
        break;
    case LayoutChoice::kPiece:
        DecryptAsPieces(ciphertext, password, plaintext, decision);
        break;
    }
    return decision;
}
