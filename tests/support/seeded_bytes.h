// Bytes for tests: drawn from a seeded generator, so that a failure
// reproduces, and written as hex.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// size bytes from a generator seeded with seed, each in [lowest, 255].
std::string RandomBytes(std::size_t size, std::uint32_t seed, unsigned lowest = 0);

std::string FromHex(const std::string& hex);
std::string ToHex(const std::string& bytes);
