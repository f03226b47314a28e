#include "password_encoding.h"

#include <cstdint>
#include <utility>

#include "code_page_conversion.h"
#include "tool_messages.h"

bool PasswordEncodingKnown(const char* encoding)
{
    return EncodingKnown(encoding);
}

bool EncodePassword(const char* encoding, const SecretBuffer& password, SecretBuffer& encoded)
{
    SecretBuffer output;
    if (!ConvertFromUtf8(encoding, password, output)) {
        ReportFailure("the password cannot be given in %s: it holds a character that %s does not have, or is "
                      "not UTF-8 (--password-encoding ENC gives it in another)",
            encoding, encoding);
        return false;
    }
    if (output.HoldsZeroByte()) {
        ReportFailure("in %s the password holds a zero byte, which ends a password early", encoding);
        return false;
    }
    encoded = std::move(output);
    return true;
}

bool IsAscii(const SecretBuffer& password)
{
    for (std::size_t i = 0; i < password.Size(); ++i)
        if (static_cast<unsigned char>(password.Text()[i]) >= 0x80) return false;
    return true;
}

bool IsUtf8(const SecretBuffer& password)
{
    const auto* byte = reinterpret_cast<const unsigned char*>(password.Text());
    const auto* const end = byte + password.Size();
    while (byte < end) {
        const unsigned char lead = *byte++;
        if (lead < 0x80) continue;
        // The continuation bytes a lead byte asks for, and the smallest
        // code point it may stand for (no overlong forms).
        const int more = lead >= 0xc2 && lead <= 0xdf ? 1
            : lead >= 0xe0 && lead <= 0xef            ? 2
            : lead >= 0xf0 && lead <= 0xf4            ? 3
                                                      : -1;
        if (more < 0 || end - byte < more) return false;
        std::uint32_t point = lead & (0x3f >> more);
        for (int i = 0; i < more; ++i, ++byte) {
            if ((*byte & 0xc0) != 0x80) return false;
            point = point << 6 | (*byte & 0x3f);
        }
        const std::uint32_t smallest = more == 1 ? 0x80 : more == 2 ? 0x800 : 0x10000;
        if (point < smallest || point > 0x10ffff || (point >= 0xd800 && point <= 0xdfff)) return false;
    }
    return true;
}

bool ObtainPasswordIn(const char* encoding, const PasswordSource& source, bool encrypting, bool allowEmpty,
    SecretBuffer& password, SecretBuffer* asGiven)
{
    SecretBuffer given;
    if (!ObtainPassword(source, encrypting, allowEmpty, given)) return false;
    if (asGiven != nullptr) asGiven->Append(given.Text(), given.Size());
    if (encoding == nullptr) encoding = DefaultPasswordEncoding();
    if (encoding == nullptr)
        password = std::move(given);
    else if (!EncodePassword(encoding, given, password))
        return false;
    return TakesPasswordLength(password, encrypting, source.allowLong);
}

void SuggestOtherEncodings(const SecretBuffer& password)
{
    if (IsAscii(password)) return;
    const char* encoding = DefaultPasswordEncoding();
    ReportFailure("the password is not ASCII, so its bytes depend on the encoding (here %s): check tries "
                  "the likely ones, --password-encoding ENC chooses one",
        encoding != nullptr ? encoding : "UTF-8");
}
