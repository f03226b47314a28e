// A source whose first bytes were already read, to tell the ciphertext's
// layout: they are given again, then the rest of the source follows, so the
// core reads the same bytes in the same reads as it would have.
#pragma once

#include <cstddef>
#include <cstdint>

#include "secret_buffer.h"
#include "source.h"

class ReplaySource final : public Source {
public:
    // head: the bytes read from rest so far; ended: whether rest ended with them.
    ReplaySource(const SecretBuffer& head, bool ended, Source& rest);

    bool Read(std::uint8_t* bytes, std::size_t capacity, std::size_t& count, bool& last) override;

private:
    const SecretBuffer& head_;
    bool ended_;
    Source& rest_;
    std::size_t given_ = 0; // bytes of head_ given again so far
};
