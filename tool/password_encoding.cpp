#include "password_encoding.h"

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
