// The plaintext of a file as one text, for decrypt_file_to_text: as long as
// the file makes it, whatever the file's size said beforehand (a FIFO says
// 0). The library's file-to-text decryption drops the marker bytes 0xA7 at
// the start of a chunk and a chunk's bytes from a zero byte on; this sink
// keeps every byte and notes where that would have cut the text, so that the
// caller is told rather than handed a shortened text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "sink.h"

class WholeTextSink final : public Sink {
public:
    WholeTextSink() = default;
    ~WholeTextSink();
    WholeTextSink(const WholeTextSink&) = delete;
    WholeTextSink& operator=(const WholeTextSink&) = delete;

    bool Accept(const std::uint8_t* bytes, std::size_t count) override;

    // Whether a chunk began with a marker byte or held a zero byte. From the
    // first such chunk on nothing more is kept.
    bool WouldBeCut() const { return cut_; }
    const std::uint8_t* Bytes() const { return bytes_.get(); }
    std::size_t Size() const { return size_; }

private:
    // Makes room for count more bytes; the old storage is wiped.
    void Reserve(std::size_t count);
    void Drop();

    std::unique_ptr<std::uint8_t[]> bytes_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    bool cut_ = false;
};
