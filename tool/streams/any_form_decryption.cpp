#include "any_form_decryption.h"

#include <cctype>
#include <cstdint>
#include <cstring>

#include "armour_streams.h"
#include "ciphertext_form.h"
#include "replay_source.h"
#include "saved_text.h"

namespace {

// Armour characters alone over this many bytes prove armour: a raw
// ciphertext has a byte outside them all but once in 3^4096.
constexpr std::size_t kArmourProof = 4096;

bool IsArmourCharacter(unsigned char byte)
{
    return std::isspace(byte) != 0 || std::isalnum(byte) != 0 || byte == '+' || byte == '/' || byte == '=';
}

// The first bytes of the ciphertext: to its end, or until a character that
// is not an armour character, or over kArmourProof bytes of armour
// characters. The characters are read as Windows may have saved them.
struct Head {
    SecretBuffer bytes;
    bool ended = false;
    bool armourLike = true;
    bool hexLike = true; // armourLike, and every digit a hex digit
};

bool ReadHead(Source& source, Head& head)
{
    std::uint8_t chunk[kArmourProof];
    SavedTextReader saved;
    std::string characters;
    bool read = true;
    while (read && !head.ended && head.armourLike && head.bytes.Size() < kArmourProof) {
        std::size_t count = 0;
        read = source.Read(chunk, sizeof chunk, count, head.ended);
        head.bytes.Append(reinterpret_cast<const char*>(chunk), count);
        characters.clear();
        head.armourLike = saved.Add(reinterpret_cast<const char*>(chunk), count, characters);
        for (const char character : characters) {
            const auto byte = static_cast<unsigned char>(character);
            head.armourLike = head.armourLike && IsArmourCharacter(byte);
            head.hexLike = head.hexLike && (std::isspace(byte) != 0 || std::isxdigit(byte) != 0);
        }
    }
    WipeSecret(chunk, sizeof chunk);
    WipeSecret(&characters[0], characters.size());
    return read;
}

// The armour the head is in, or raw.
TextForm ArmourOf(const Head& head)
{
    if (!head.armourLike) return TextForm::kRaw;
    if (!head.ended) return head.hexLike ? TextForm::kHex : TextForm::kBase64;
    FormClassifier classifier;
    classifier.Add(head.bytes.Text(), head.bytes.Size());
    return classifier.Finish().armour;
}

void DecryptArmoured(Source& text, TextForm armour, LayoutChoice choice, const SecretBuffer& password,
    Sink& plaintext, AnyFormResult& result)
{
    ArmourSource armoured(armour, text);
    result.decision = DecryptInLayout(armoured, choice, password, plaintext);
    result.armour = armour;
    result.notArmour = armoured.NotArmour();
}

} // namespace

AnyFormResult DecryptAnyForm(Source& ciphertext, TextForm givenArmour, LayoutChoice choice,
    const SecretBuffer& password, Sink& plaintext)
{
    AnyFormResult result;
    if (givenArmour != TextForm::kRaw) {
        DecryptArmoured(ciphertext, givenArmour, choice, password, plaintext, result);
        return result;
    }
    Head head;
    if (!ReadHead(ciphertext, head)) return result;
    ReplaySource replayed(head.bytes, head.ended, ciphertext);
    const TextForm armour = ArmourOf(head);
    if (armour != TextForm::kRaw)
        DecryptArmoured(replayed, armour, choice, password, plaintext, result);
    else
        result.decision = DecryptInLayout(replayed, choice, password, plaintext);
    return result;
}
