#include "armour_streams.h"

#include <algorithm>
#include <cstring>

#include "messages.h"
#include "status.h"

namespace {

// Armour read at a time: it holds three quarters of that in bytes, or half.
constexpr std::size_t kTextChunk = 65536;

} // namespace

ArmourSource::ArmourSource(TextForm form, Source& text)
    : form_(form)
    , reader_(form)
    , text_(text)
{
}

bool ArmourSource::Decode(std::size_t wanted)
{
    std::uint8_t text[kTextChunk];
    while (!textEnded_ && decoded_.size() - handedOut_ <= wanted) {
        // What was read goes before the rest grows.
        decoded_.erase(0, handedOut_);
        handedOut_ = 0;
        std::size_t count = 0;
        bool last = false;
        if (!text_.Read(text, sizeof text, count, last)) return false;
        textEnded_ = last;
        const bool valid = reader_.Add(reinterpret_cast<const char*>(text), count, decoded_)
            && (!last || reader_.Finish());
        if (!valid) {
            notArmour_ = true;
            SetStatus(kMessageReadingSource);
            return false;
        }
    }
    return true;
}

bool ArmourSource::Read(std::uint8_t* bytes, std::size_t capacity, std::size_t& count, bool& last)
{
    const bool decoded = Decode(capacity);
    count = std::min(capacity, decoded_.size() - handedOut_);
    std::memcpy(bytes, decoded_.data() + handedOut_, count);
    handedOut_ += count;
    last = textEnded_ && handedOut_ == decoded_.size();
    return decoded;
}

ArmourSink::ArmourSink(TextForm form, Sink& lines)
    : writer_(form)
    , lines_(lines)
{
}

bool ArmourSink::Accept(const std::uint8_t* bytes, std::size_t count)
{
    pending_.clear();
    writer_.Add(reinterpret_cast<const char*>(bytes), count, pending_);
    return pending_.empty()
        || lines_.Accept(reinterpret_cast<const std::uint8_t*>(pending_.data()), pending_.size());
}

bool ArmourSink::Finish()
{
    pending_.clear();
    writer_.Finish(pending_);
    return pending_.empty()
        || lines_.Accept(reinterpret_cast<const std::uint8_t*>(pending_.data()), pending_.size());
}
