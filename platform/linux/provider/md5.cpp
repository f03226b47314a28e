/*
 * Computes an MD5 digest over data that may arrive in pieces of any size. Md5Start must come
 * first; Md5Update compresses whole 64-byte blocks straight from the input and keeps the remainder
 * in pending; Md5Finish pads that remainder, writes the digest and wipes the state, so another
 * message needs Md5Start again. No separate fill count is kept: it is totalBytes modulo 64.
 */
#include "md5.h"

#include <cstring>

#include "byte_order.h"
#include "platform.h"

namespace {

constexpr std::uint32_t kSines[64]
    = {0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
        0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
        0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
        0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
        0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
        0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
        0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
        0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

constexpr unsigned kShifts[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 5, 9, 14, 20, 5,
    9, 14, 20, 5, 9, 14, 20, 5, 9, 14, 20, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 6, 10,
    15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

// bits must lie in 1 to 31, as in kShifts; 0 would shift right by the full 32 bits, which is
// undefined.
std::uint32_t RotateLeft(std::uint32_t value, unsigned bits)
{
    return (value << bits) | (value >> (32 - bits));
}

void CompressBlock(std::uint32_t chain[4], const std::uint8_t block[64])
{
    std::uint32_t words[16];
    for (int i = 0; i < 16; ++i) words[i] = LoadLittleEndian32(block + 4 * i);
    std::uint32_t a = chain[0], b = chain[1], c = chain[2], d = chain[3];
    // Unrolled, every step's word, constant and rotation are fixed; the word
    // and constant are added to a beforehand, off the chain through b, which
    // the compiler would otherwise lengthen by reassociating the sum.
#pragma GCC unroll 64
    for (unsigned step = 0; step < 64; ++step) {
        std::uint32_t mixed;
        unsigned word;
        if (step < 16) {
            mixed = (b & c) | (~b & d);
            word = step;
        } else if (step < 32) {
            mixed = (d & b) | (~d & c);
            // Each later group of 16 steps visits all 16 words in another order: here steps 16, 17
            // and 18 take words 1, 6 and 11.
            word = (5 * step + 1) % 16;
        } else if (step < 48) {
            mixed = b ^ c ^ d;
            word = (3 * step + 5) % 16;
        } else {
            mixed = c ^ (b | ~d);
            word = (7 * step) % 16;
        }
        std::uint32_t early = a + kSines[step] + words[word];
        // Emits no instruction, but the compiler must take early as changed here, so it cannot
        // merge that sum with mixed.
        asm("" : "+r"(early));
        const std::uint32_t rotated = RotateLeft(early + mixed, kShifts[step]);
        a = d;
        d = c;
        c = b;
        b += rotated;
    }
    chain[0] += a;
    chain[1] += b;
    chain[2] += c;
    chain[3] += d;
    WipeSecret(words, sizeof words);
}

} // namespace

void Md5Start(Md5State& state)
{
    state.chain[0] = 0x67452301;
    state.chain[1] = 0xefcdab89;
    state.chain[2] = 0x98badcfe;
    state.chain[3] = 0x10325476;
    state.totalBytes = 0;
}

void Md5Update(Md5State& state, const std::uint8_t* data, std::size_t size)
{
    // Taken before totalBytes grows, since it describes what pending already holds.
    std::size_t filled = state.totalBytes % 64;
    state.totalBytes += size;
    if (filled != 0) {
        const std::size_t taken = size < 64 - filled ? size : 64 - filled;
        std::memcpy(state.pending + filled, data, taken);
        data += taken;
        size -= taken;
        filled += taken;
        // Still short of a block: with 60 bytes pending, 3 more stop here, while 10 would complete
        // the block with 4 and go on with 6.
        if (filled < 64) return;
        CompressBlock(state.chain, state.pending);
    }
    for (; size >= 64; data += 64, size -= 64) CompressBlock(state.chain, data);
    std::memcpy(state.pending, data, size);
}

void Md5Finish(Md5State& state, std::uint8_t digest[kMd5DigestSize])
{
    // The padding goes straight into the pending block, a second block only
    // where the length no longer fits behind the marker: a short password is
    // one compression, with no pass through the general update.
    std::size_t filled = state.totalBytes % 64;
    state.pending[filled++] = 0x80;
    // With 55 bytes pending the marker makes 56 and the length just fits; with 56 it makes 57, so
    // this block is zero-filled and the length goes in a second.
    if (filled > 56) {
        std::memset(state.pending + filled, 0, 64 - filled);
        CompressBlock(state.chain, state.pending);
        filled = 0;
    }
    std::memset(state.pending + filled, 0, 56 - filled);
    // The length is in bits, little-endian, and wraps modulo 2^64.
    StoreLittleEndian64(state.pending + 56, state.totalBytes * 8);
    CompressBlock(state.chain, state.pending);
    for (int i = 0; i < 4; ++i) StoreLittleEndian32(digest + 4 * i, state.chain[i]);
    WipeSecret(&state, sizeof state);
}
