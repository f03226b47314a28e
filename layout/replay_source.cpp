#include "replay_source.h"

#include <algorithm>
#include <cstring>

ReplaySource::ReplaySource(const SecretBuffer& head, bool ended, Source& rest)
    : head_(head)
    , ended_(ended)
    , rest_(rest)
{
}

bool ReplaySource::Read(std::uint8_t* bytes, std::size_t capacity, std::size_t& count, bool& last)
{
    count = std::min(capacity, head_.Size() - given_);
    std::memcpy(bytes, head_.Text() + given_, count);
    given_ += count;
    // Where the source did not end with the head, a byte follows it.
    last = ended_ && given_ == head_.Size();
    if (count == capacity || ended_) return true;
    std::size_t more = 0;
    const bool read = rest_.Read(bytes + count, capacity - count, more, last);
    count += more;
    return read;
}
