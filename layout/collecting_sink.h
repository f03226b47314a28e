// A sink that keeps in memory what the core writes, as a secret: a plaintext
// to look at before any of it goes out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "secret_buffer.h"
#include "sink.h"

class CollectingSink final : public Sink {
public:
    bool Accept(const std::uint8_t* bytes, std::size_t count) override
    {
        ++accepted_;
        zero_ = zero_ || std::memchr(bytes, 0, count) != nullptr;
        bytes_.Append(reinterpret_cast<const char*>(bytes), count);
        return true;
    }
    // How many times bytes came: for the piece form, the pieces.
    std::size_t Accepted() const { return accepted_; }
    bool HeldZero() const { return zero_; }
    SecretBuffer& Bytes() { return bytes_; }

private:
    SecretBuffer bytes_;
    std::size_t accepted_ = 0;
    bool zero_ = false;
};
