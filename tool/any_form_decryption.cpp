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
// The longest ciphertext that is one message in either layout.
constexpr std::size_t kOneWindow = 56;

bool IsArmourCharacter(unsigned char byte)
{
    return std::isspace(byte) != 0 || std::isalnum(byte) != 0 || byte == '+' || byte == '/' || byte == '=';
}

// The first bytes of the ciphertext: up to a zero byte, to its end, or over
// kArmourProof bytes of armour characters alone.
struct Head {
    SecretBuffer bytes;
    bool ended = false;
    bool zero = false;
    bool armourLike = true;
    bool hexLike = true; // armourLike, and every digit a hex digit
};

bool ReadHead(Source& source, Head& head)
{
    std::uint8_t chunk[kArmourProof];
    bool read = true;
    while (read && !head.ended && !head.zero && !(head.armourLike && head.bytes.Size() >= kArmourProof)) {
        std::size_t count = 0;
        read = source.Read(chunk, sizeof chunk, count, head.ended);
        head.bytes.Append(reinterpret_cast<const char*>(chunk), count);
        for (std::size_t i = 0; i < count; ++i) {
            head.zero = head.zero || chunk[i] == 0;
            head.armourLike = head.armourLike && IsArmourCharacter(chunk[i]);
            head.hexLike = head.hexLike && (std::isspace(chunk[i]) != 0 || std::isxdigit(chunk[i]) != 0);
        }
    }
    WipeBytes(chunk, sizeof chunk);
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

void DecryptStream(
    Source& ciphertext, TextForm armour, const SecretBuffer& password, Sink& plaintext, AnyFormResult& result)
{
    ArmourSource armoured(armour, ciphertext);
    FirstByteSink watched(plaintext);
    HostEndpoints endpoints;
    endpoints.source = armour != TextForm::kRaw ? static_cast<Source*>(&armoured) : &ciphertext;
    endpoints.destination = &watched;
    result.libraryMessage = RunLibraryCall(kDecryptFile, endpoints, password);
    result.opened = result.libraryMessage.empty();
    result.armour = armour;
    result.notArmour = armoured.NotArmour();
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

} // namespace

AnyFormResult DecryptAnyForm(
    Source& ciphertext, TextForm givenArmour, const SecretBuffer& password, Sink& plaintext)
{
    AnyFormResult result;
    if (givenArmour != TextForm::kRaw) {
        result.form = CiphertextKind::kArmouredStream;
        DecryptStream(ciphertext, givenArmour, password, plaintext, result);
        return result;
    }
    Head head;
    if (!ReadHead(ciphertext, head)) return result;
    ReplaySource replayed(head.bytes, head.ended, ciphertext);
    if (!head.ended) {
        const bool armoured = !head.zero;
        result.form = armoured ? CiphertextKind::kArmouredStream : CiphertextKind::kStream;
        const TextForm armour = !armoured ? TextForm::kRaw
            : head.hexLike                ? TextForm::kHex
                                          : TextForm::kBase64;
        DecryptStream(replayed, armour, password, plaintext, result);
        return result;
    }
    FormClassifier classifier;
    classifier.Add(head.bytes.Text(), head.bytes.Size());
    const FormVerdict verdict = classifier.Finish();
    result.form = verdict.kind;
    switch (verdict.kind) {
    case CiphertextKind::kNotOurs:
        result.reason = verdict.reason;
        return result;
    case CiphertextKind::kArmouredStream:
        DecryptStream(replayed, verdict.armour, password, plaintext, result);
        return result;
    case CiphertextKind::kStream:
        break;
    case CiphertextKind::kEitherForm:
    case CiphertextKind::kPiece:
        if (head.bytes.Size() > kOneWindow && DecryptPieces(head.bytes, password, plaintext, result))
            return result;
        if (head.bytes.Size() > kOneWindow) result.form = CiphertextKind::kStream;
        break;
    }
    DecryptStream(replayed, TextForm::kRaw, password, plaintext, result);
    return result;
}
