#include "status.h"

thread_local wchar_t statusMessage[kStatusCapacity];

namespace {

class MessageWriter {
public:
    void Put(wchar_t c)
    {
        if (length_ + 1 < kStatusCapacity) statusMessage[length_++] = c;
    }

    void PutDigits(std::uint32_t value, std::uint32_t base)
    {
        wchar_t digits[10];
        int count = 0;
        do {
            digits[count++] = L"0123456789abcdef"[value % base];
            value /= base;
        } while (value != 0);
        while (count > 0) Put(digits[--count]);
    }

    void Finish() { statusMessage[length_] = 0; }

private:
    std::size_t length_ = 0;
};

} // namespace

void SetStatus(const wchar_t* format, std::uint32_t code, std::int32_t count)
{
    MessageWriter writer;
    for (const wchar_t* c = format; *c != 0; ++c) {
        if (c[0] == L'%' && c[1] == L'x') {
            writer.PutDigits(code, 16);
            ++c;
        } else if (c[0] == L'%' && c[1] == L'd') {
            if (count < 0) writer.Put(L'-');
            writer.PutDigits(count < 0 ? 0u - std::uint32_t(count) : std::uint32_t(count), 10);
            ++c;
        } else {
            writer.Put(*c);
        }
    }
    writer.Finish();
}

bool StatusIsEmpty()
{
    return statusMessage[0] == 0;
}
