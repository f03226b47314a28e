#include "whole_text_sink.h"

#include <algorithm>
#include <cstring>

#include "marker_bytes.h"
#include "platform.h"

WholeTextSink::~WholeTextSink()
{
    Drop();
}

bool WholeTextSink::Accept(const std::uint8_t* bytes, std::size_t count)
{
    if (cut_ || count == 0) return true;
    if (bytes[0] == kMarker || std::memchr(bytes, 0, count) != nullptr) {
        // The decryption goes on to its end all the same: a wrong password
        // shows only there, and is the failure to report.
        cut_ = true;
        Drop();
        return true;
    }
    Reserve(count);
    std::memcpy(bytes_.get() + size_, bytes, count);
    size_ += count;
    return true;
}

void WholeTextSink::Reserve(std::size_t count)
{
    if (capacity_ - size_ >= count) return;
    const std::size_t capacity = std::max(2 * capacity_, size_ + std::max<std::size_t>(count, 64 * 1024));
    std::unique_ptr<std::uint8_t[]> grown(new std::uint8_t[capacity]);
    if (size_ > 0) std::memcpy(grown.get(), bytes_.get(), size_);
    WipeSecret(bytes_.get(), size_);
    bytes_ = std::move(grown);
    capacity_ = capacity;
}

void WholeTextSink::Drop()
{
    WipeSecret(bytes_.get(), size_);
    bytes_.reset();
    size_ = 0;
    capacity_ = 0;
}
