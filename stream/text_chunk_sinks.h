// What the file-to-text operations do to each chunk on its way into the
// caller's output text.
#pragma once

#include "output_text.h"

// Encrypted chunks go into the text whole; a chunk holding a zero byte cannot
// be part of a string, so it fails the call rather than cut the ciphertext.
class CipherChunkToText final : public Sink {
public:
    explicit CipherChunkToText(OutputText& output)
        : output_(output)
    {
    }
    bool Accept(const std::uint8_t* bytes, std::size_t count) override;

private:
    OutputText& output_;
};

// Decrypted chunks lose the marker bytes at their start, as a piece does, and
// keep their bytes up to a zero byte.
class PlainChunkToText final : public Sink {
public:
    explicit PlainChunkToText(OutputText& output)
        : output_(output)
    {
    }
    bool Accept(const std::uint8_t* bytes, std::size_t count) override;

private:
    OutputText& output_;
};
