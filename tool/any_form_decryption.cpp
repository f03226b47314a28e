#include "any_form_decryption.h"

#include <cctype>
#include <cstdint>
#include <cstring>

#include "armour_streams.h"
#include "collecting_sink.h"
#include "library_call.h"
#include "marker_bytes.h"
#include "operations.h"
#include "replay_source.h"

namespace {

// Armour characters alone over this many bytes prove armour: a raw
// ciphertext has a byte outside them all but once in 3^4096.
constexpr std::size_t kArmourProof = 4096;

bool IsArmourCharacter(unsigned char byte)
{
    return std::isspace(byte) != 0 || std::isalnum(byte) != 0 || byte == '+' || byte == '/' || byte == '=';
}

// The first bytes of the ciphertext: up to a zero byte, to its end, or, where
// it may be armour, over kArmourProof bytes of armour characters alone.
// Armour may begin with a byte order mark: UTF-8's, or UTF-16's, whose
// characters then stand in every other byte, the bytes between them zero.
struct Head {
    SecretBuffer bytes;
    bool ended = false;
    bool zero = false;
    bool armourLike = true;
    bool hexLike = true; // armourLike, and every digit a hex digit
};

// The longest byte order mark.
constexpr std::size_t kLongestMark = 3;

// The length of the mark text begins with, and in UTF-16 the position of
// the zero byte in each unit (0 or 1; 2: no UTF-16).
std::size_t MarkLength(const SecretBuffer& text, std::size_t& zeroAt)
{
    zeroAt = 2;
    if (text.Size() >= 3 && std::memcmp(text.Text(), "\xef\xbb\xbf", 3) == 0) return 3;
    if (text.Size() < 2) return 0;
    if (std::memcmp(text.Text(), "\xff\xfe", 2) == 0) zeroAt = 1;
    if (std::memcmp(text.Text(), "\xfe\xff", 2) == 0) zeroAt = 0;
    return zeroAt == 2 ? 0 : 2;
}

bool ReadHead(Source& source, bool mayBeArmour, Head& head)
{
    std::uint8_t chunk[kArmourProof];
    bool read = true;
    head.armourLike = head.hexLike = mayBeArmour;
    std::size_t checked = 0;
    std::size_t markLength = 0;
    std::size_t zeroAt = 2;
    const auto stops = [&] {
        const bool unitZeros = zeroAt != 2 && head.armourLike;
        return head.ended || (head.zero && !unitZeros) || (head.armourLike && checked >= kArmourProof);
    };
    while (read && !stops()) {
        std::size_t count = 0;
        read = source.Read(chunk, sizeof chunk, count, head.ended);
        head.bytes.Append(reinterpret_cast<const char*>(chunk), count);
        // The mark is looked for once the bytes that may hold it have come.
        if (checked == 0 && head.bytes.Size() < kLongestMark && !head.ended) continue;
        if (checked == 0 && mayBeArmour) checked = markLength = MarkLength(head.bytes, zeroAt);
        const auto* bytes = reinterpret_cast<const unsigned char*>(head.bytes.Text());
        for (; checked < head.bytes.Size(); ++checked) {
            const unsigned char byte = bytes[checked];
            head.zero = head.zero || byte == 0;
            if (zeroAt != 2 && (checked - markLength) % 2 == zeroAt) {
                head.armourLike = head.armourLike && byte == 0;
                continue;
            }
            head.armourLike = head.armourLike && IsArmourCharacter(byte);
            head.hexLike = head.hexLike && (std::isspace(byte) != 0 || std::isxdigit(byte) != 0);
        }
    }
    head.hexLike = head.hexLike && head.armourLike;
    WipeSecret(chunk, sizeof chunk);
    return read;
}

// Takes the first byte of what passes on to plaintext.
class FirstByteSink final : public Sink {
public:
    explicit FirstByteSink(Sink& plaintext)
        : plaintext_(plaintext)
    {
    }
    bool Accept(const std::uint8_t* bytes, std::size_t count) override
    {
        Watch(bytes, count);
        return plaintext_.Accept(bytes, count);
    }
    bool AcceptChunks(const std::uint8_t* bytes, std::size_t count, std::size_t chunkSize) override
    {
        Watch(bytes, count);
        return plaintext_.AcceptChunks(bytes, count, chunkSize);
    }
    bool BeganWith(std::uint8_t byte) const { return seen_ && first_ == byte; }

private:
    void Watch(const std::uint8_t* bytes, std::size_t count)
    {
        if (seen_ || count == 0) return;
        seen_ = true;
        first_ = bytes[0];
    }

    Sink& plaintext_;
    bool seen_ = false;
    std::uint8_t first_ = 0;
};

void DecryptStream(Source& ciphertext, const SecretBuffer& password, Sink& plaintext, AnyFormResult& result)
{
    FirstByteSink watched(plaintext);
    HostEndpoints endpoints;
    endpoints.source = &ciphertext;
    endpoints.destination = &watched;
    result.libraryMessage = RunLibraryCall(kDecryptFile, endpoints, password);
    result.opened = result.libraryMessage.empty();
    result.beginsWithMarker = watched.BeganWith(kMarker);
}

// Whether cipher, held whole, opens as the piece form; if so its text goes
// to plaintext.
bool DecryptPieces(
    const SecretBuffer& cipher, const SecretBuffer& password, Sink& plaintext, AnyFormResult& result)
{
    CollectingSink pieces;
    HostEndpoints endpoints;
    endpoints.text = cipher.Text();
    endpoints.destination = &pieces;
    if (!RunLibraryCall(kDecryptTextFile, endpoints, password).empty() || pieces.HeldZero()) return false;
    result.form = CiphertextKind::kPiece;
    result.pieces = pieces.Accepted();
    SecretBuffer& text = pieces.Bytes();
    result.opened = text.Size() == 0
        || plaintext.Accept(reinterpret_cast<const std::uint8_t*>(text.Data()), text.Size());
    return true;
}

void DecryptRaw(Source& ciphertext, bool mayBeArmour, const SecretBuffer& password, Sink& plaintext,
    AnyFormResult& result);

// What armour carries decrypts as the raw bytes would, the armour named in
// the result, a stream as armoured stream form.
void DecryptArmoured(
    Source& text, TextForm armour, const SecretBuffer& password, Sink& plaintext, AnyFormResult& result)
{
    ArmourSource armoured(armour, text);
    DecryptRaw(armoured, false, password, plaintext, result);
    result.armour = armour;
    result.notArmour = armoured.NotArmour();
    if (result.form == CiphertextKind::kStream || result.form == CiphertextKind::kEitherForm)
        result.form = CiphertextKind::kArmouredStream;
}

void DecryptRaw(Source& ciphertext, bool mayBeArmour, const SecretBuffer& password, Sink& plaintext,
    AnyFormResult& result)
{
    Head head;
    if (!ReadHead(ciphertext, mayBeArmour, head)) return;
    ReplaySource replayed(head.bytes, head.ended, ciphertext);
    FormVerdict verdict;
    if (head.ended) {
        FormClassifier classifier;
        classifier.Add(head.bytes.Text(), head.bytes.Size());
        verdict = mayBeArmour ? classifier.Finish() : RawVerdict(head.bytes.Size(), head.zero);
    } else if (head.armourLike) {
        verdict.kind = CiphertextKind::kArmouredStream;
        verdict.armour = head.hexLike ? TextForm::kHex : TextForm::kBase64;
    } else {
        verdict.kind = CiphertextKind::kStream;
    }
    result.form = verdict.kind;
    switch (verdict.kind) {
    case CiphertextKind::kNotOurs:
        result.reason = verdict.reason;
        return;
    case CiphertextKind::kArmouredStream:
        DecryptArmoured(replayed, verdict.armour, password, plaintext, result);
        return;
    case CiphertextKind::kStream:
        break;
    case CiphertextKind::kEitherForm:
    case CiphertextKind::kPiece:
        if (head.bytes.Size() > kPieceWindow && DecryptPieces(head.bytes, password, plaintext, result))
            return;
        if (head.bytes.Size() > kPieceWindow) result.form = CiphertextKind::kStream;
        break;
    }
    DecryptStream(replayed, password, plaintext, result);
}

} // namespace

AnyFormResult DecryptAnyForm(
    Source& ciphertext, TextForm givenArmour, const SecretBuffer& password, Sink& plaintext)
{
    AnyFormResult result;
    if (givenArmour != TextForm::kRaw)
        DecryptArmoured(ciphertext, givenArmour, password, plaintext, result);
    else
        DecryptRaw(ciphertext, true, password, plaintext, result);
    return result;
}
