// The marker byte of the piece form: any number of them may open a decrypted
// piece, or a decrypted chunk of a file read into a text, and they are no
// part of the text.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr std::uint8_t kMarker = 0xA7;

struct PlainBytes {
    const std::uint8_t* bytes;
    std::size_t count;
};

// The block without the run of markers at its start.
PlainBytes StripMarkers(const std::uint8_t* block, std::size_t count);
