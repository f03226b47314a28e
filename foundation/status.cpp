#include "status.h"

thread_local wchar_t statusMessage[kStatusCapacity];

namespace {

// The thread's calls, innermost first, linked through their outer_.
thread_local CallStatus* innermostCall = nullptr;

class MessageWriter {
public:
    explicit MessageWriter(wchar_t (&message)[kStatusCapacity])
        : message_(message)
    {
    }

    void Put(wchar_t c)
    {
        if (length_ + 1 < kStatusCapacity) message_[length_++] = c;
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

    void Finish() { message_[length_] = 0; }

private:
    wchar_t (&message_)[kStatusCapacity];
    std::size_t length_ = 0;
};

} // namespace

CallStatus::CallStatus()
    : outer_(innermostCall)
{
    message_[0] = 0;
    innermostCall = this;
}

CallStatus::~CallStatus()
{
    innermostCall = outer_;
}

void SetStatus(const wchar_t* format, std::uint32_t code, std::int32_t count)
{
    if (innermostCall == nullptr) return;
    MessageWriter writer(innermostCall->message_);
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
