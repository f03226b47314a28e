#include "secret_buffer.h"

#include <cstring>
#include <new>
#include <utility>

SecretBuffer::SecretBuffer(std::size_t size)
{
    Reserve(size + 1);
    std::memset(bytes_, 0, size + 1);
    size_ = size;
}

SecretBuffer::SecretBuffer(SecretBuffer&& other) noexcept
    : bytes_(std::exchange(other.bytes_, nullptr))
    , size_(std::exchange(other.size_, 0))
    , capacity_(std::exchange(other.capacity_, 0))
{
}

SecretBuffer& SecretBuffer::operator=(SecretBuffer&& other) noexcept
{
    if (this != &other) {
        Release();
        bytes_ = std::exchange(other.bytes_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
}

SecretBuffer::~SecretBuffer()
{
    Release();
}

void SecretBuffer::Append(const char* bytes, std::size_t count)
{
    if (size_ + count + 1 > capacity_) Reserve(2 * (size_ + count) + 64);
    std::memcpy(bytes_ + size_, bytes, count);
    size_ += count;
    bytes_[size_] = 0;
}

void SecretBuffer::Truncate(std::size_t size)
{
    WipeSecret(bytes_ + size, size_ - size);
    size_ = size;
}

bool SecretBuffer::HoldsZeroByte() const
{
    return size_ != 0 && std::memchr(bytes_, 0, size_) != nullptr;
}

void SecretBuffer::Reserve(std::size_t capacity)
{
    char* grown = new char[capacity];
    if (bytes_ != nullptr)
        std::memcpy(grown, bytes_, size_ + 1);
    else
        grown[0] = 0;
    Release();
    bytes_ = grown;
    capacity_ = capacity;
}

void SecretBuffer::Release()
{
    if (bytes_ == nullptr) return;
    WipeSecret(bytes_, capacity_);
    delete[] bytes_;
    bytes_ = nullptr;
}
