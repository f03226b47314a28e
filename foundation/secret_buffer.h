// Bytes that may be secret (a password, a plaintext). They are wiped before
// their storage is given back, also when the buffer grows, and always stay
// followed by a zero byte so that the library can take them as a text.
#pragma once

#include <cstddef>

// WipeSecret, the one wipe, for the secrets the tool holds outside a buffer.
#include "wipe.h"

class SecretBuffer {
public:
    SecretBuffer() = default;
    // size zero bytes, ready to be written by the library as an output text.
    explicit SecretBuffer(std::size_t size);
    SecretBuffer(const SecretBuffer&) = delete;
    SecretBuffer& operator=(const SecretBuffer&) = delete;
    SecretBuffer(SecretBuffer&& other) noexcept;
    SecretBuffer& operator=(SecretBuffer&& other) noexcept;
    ~SecretBuffer();

    void Append(const char* bytes, std::size_t count);
    // Keeps the first size bytes (size must not exceed Size()).
    void Truncate(std::size_t size);

    char* Data() { return bytes_; }
    const char* Text() const { return bytes_ != nullptr ? bytes_ : ""; }
    std::size_t Size() const { return size_; }
    bool HoldsZeroByte() const;

private:
    void Reserve(std::size_t capacity);
    void Release();

    char* bytes_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};
