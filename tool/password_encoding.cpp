#include "password_encoding.h"

#include <iconv.h>

#include <utility>

#include "tool_messages.h"

namespace {

// One conversion from UTF-8, closed when done.
class Conversion {
public:
    explicit Conversion(const char* encoding)
        : descriptor_(iconv_open(encoding, "UTF-8"))
    {
    }
    Conversion(const Conversion&) = delete;
    Conversion& operator=(const Conversion&) = delete;
    ~Conversion()
    {
        if (Opened()) iconv_close(descriptor_);
    }
    bool Opened() const { return descriptor_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t Descriptor() const { return descriptor_; }

private:
    iconv_t descriptor_;
};

// The most bytes a character takes in any encoding iconv knows, with room
// for a shift sequence.
constexpr std::size_t kMostBytesPerCharacter = 8;

} // namespace

bool PasswordEncodingKnown(const char* encoding)
{
    return Conversion(encoding).Opened();
}

bool EncodePassword(const char* encoding, const SecretBuffer& password, SecretBuffer& encoded)
{
    Conversion conversion(encoding);
    SecretBuffer output(password.Size() * kMostBytesPerCharacter + kMostBytesPerCharacter);
    char* in = const_cast<char*>(password.Text());
    std::size_t inLeft = password.Size();
    char* out = output.Data();
    std::size_t outLeft = output.Size();
    const bool converted = conversion.Opened()
        && iconv(conversion.Descriptor(), &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1)
        && iconv(conversion.Descriptor(), nullptr, nullptr, &out, &outLeft) != static_cast<std::size_t>(-1);
    if (!converted) {
        ReportFailure("the password cannot be given in %s: it holds a character that %s does not have, or is "
                      "not UTF-8",
            encoding, encoding);
        return false;
    }
    output.Truncate(output.Size() - outLeft);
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
    SecretBuffer& password)
{
    SecretBuffer given;
    if (!ObtainPassword(source, encrypting, allowEmpty, given)) return false;
    if (encoding == nullptr) {
        password = std::move(given);
        return true;
    }
    return EncodePassword(encoding, given, password);
}
