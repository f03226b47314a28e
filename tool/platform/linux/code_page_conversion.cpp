#include "code_page_conversion.h"

#include <iconv.h>

#include <utility>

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

const char* DefaultPasswordEncoding()
{
    return nullptr;
}

const char* const kEncodingsKnownBy = "iconv";

bool EncodingKnown(const char* encoding)
{
    return Conversion(encoding).Opened();
}

bool ConvertFromUtf8(const char* encoding, const SecretBuffer& utf8, SecretBuffer& converted)
{
    Conversion conversion(encoding);
    SecretBuffer output(utf8.Size() * kMostBytesPerCharacter + kMostBytesPerCharacter);
    char* in = const_cast<char*>(utf8.Text());
    std::size_t inLeft = utf8.Size();
    char* out = output.Data();
    std::size_t outLeft = output.Size();
    const bool done = conversion.Opened()
        && iconv(conversion.Descriptor(), &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1)
        && iconv(conversion.Descriptor(), nullptr, nullptr, &out, &outLeft) != static_cast<std::size_t>(-1);
    if (!done) return false;
    output.Truncate(output.Size() - outLeft);
    converted = std::move(output);
    return true;
}
