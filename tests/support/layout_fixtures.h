// The plaintexts that put the layout decision to the test, from a seeded
// generator: stream plaintexts whose ciphertext the piece reading may also
// open, and piece-form texts whose cuts and markers stray from the grid.
#pragma once

#include <cstddef>
#include <random>
#include <string>

struct PlaintextFamily {
    const char* name;
    bool piece; // a text for the piece form, else a stream plaintext
    std::size_t shortest, longest; // bytes
    std::string (*make)(std::mt19937& generator, std::size_t size);
};

// Stream plaintexts whose ciphertexts, free of zero bytes, run from 57 to
// 600 bytes (random bytes, records ended by 0x01, byte 55 = 0x01 over two
// windows, where the first window read as a piece passes its padding), and
// texts of 57 to 900 bytes with runs of 0xA7 across the cuts.
extern const PlaintextFamily kPlaintextFamilies[4];

// size bytes without a zero byte, with runs of 0xA7 across the places where
// the piece form cuts, never at the start.
std::string TextWithMarkerRuns(std::mt19937& generator, std::size_t size);
