/*
 * Encrypts and decrypts single 8-byte blocks with RC2. Rc2ExpandKey must fill a schedule first;
 * both block functions then only read it. A block is loaded into four 16-bit words, taken through
 * sixteen mixing rounds with a mash after the fifth and the eleventh, and stored again. Decryption
 * runs the inverse rounds in reverse order over the same schedule. Chaining and padding are left
 * to the caller.
 */
#include "rc2.h"

#include "platform.h"

namespace {

// PITABLE of RFC 2268, section 2.
constexpr std::uint8_t kPiTable[256] = {
    0xd9, 0x78, 0xf9, 0xc4, 0x19, 0xdd, 0xb5, 0xed, 0x28, 0xe9, 0xfd, 0x79, 0x4a, 0xa0, 0xd8, 0x9d,
    0xc6, 0x7e, 0x37, 0x83, 0x2b, 0x76, 0x53, 0x8e, 0x62, 0x4c, 0x64, 0x88, 0x44, 0x8b, 0xfb, 0xa2,
    0x17, 0x9a, 0x59, 0xf5, 0x87, 0xb3, 0x4f, 0x13, 0x61, 0x45, 0x6d, 0x8d, 0x09, 0x81, 0x7d, 0x32,
    0xbd, 0x8f, 0x40, 0xeb, 0x86, 0xb7, 0x7b, 0x0b, 0xf0, 0x95, 0x21, 0x22, 0x5c, 0x6b, 0x4e, 0x82,
    0x54, 0xd6, 0x65, 0x93, 0xce, 0x60, 0xb2, 0x1c, 0x73, 0x56, 0xc0, 0x14, 0xa7, 0x8c, 0xf1, 0xdc,
    0x12, 0x75, 0xca, 0x1f, 0x3b, 0xbe, 0xe4, 0xd1, 0x42, 0x3d, 0xd4, 0x30, 0xa3, 0x3c, 0xb6, 0x26,
    0x6f, 0xbf, 0x0e, 0xda, 0x46, 0x69, 0x07, 0x57, 0x27, 0xf2, 0x1d, 0x9b, 0xbc, 0x94, 0x43, 0x03,
    0xf8, 0x11, 0xc7, 0xf6, 0x90, 0xef, 0x3e, 0xe7, 0x06, 0xc3, 0xd5, 0x2f, 0xc8, 0x66, 0x1e, 0xd7,
    0x08, 0xe8, 0xea, 0xde, 0x80, 0x52, 0xee, 0xf7, 0x84, 0xaa, 0x72, 0xac, 0x35, 0x4d, 0x6a, 0x2a,
    0x96, 0x1a, 0xd2, 0x71, 0x5a, 0x15, 0x49, 0x74, 0x4b, 0x9f, 0xd0, 0x5e, 0x04, 0x18, 0xa4, 0xec,
    0xc2, 0xe0, 0x41, 0x6e, 0x0f, 0x51, 0xcb, 0xcc, 0x24, 0x91, 0xaf, 0x50, 0xa1, 0xf4, 0x70, 0x39,
    0x99, 0x7c, 0x3a, 0x85, 0x23, 0xb8, 0xb4, 0x7a, 0xfc, 0x02, 0x36, 0x5b, 0x25, 0x55, 0x97, 0x31,
    0x2d, 0x5d, 0xfa, 0x98, 0xe3, 0x8a, 0x92, 0xae, 0x05, 0xdf, 0x29, 0x10, 0x67, 0x6c, 0xba, 0xc9,
    0xd3, 0x00, 0xe6, 0xcf, 0xe1, 0x9e, 0xa8, 0x2c, 0x63, 0x16, 0x01, 0x3f, 0x58, 0xe2, 0x89, 0xa9,
    0x0d, 0x38, 0x34, 0x1b, 0xab, 0x33, 0xff, 0xb0, 0xbb, 0x48, 0x0c, 0x5f, 0xb9, 0xb1, 0xcd, 0x2e,
    0xc5, 0xf3, 0xdb, 0x47, 0xe5, 0xa5, 0x9c, 0x77, 0x0a, 0xa6, 0x20, 0x68, 0xfe, 0x7f, 0xc1, 0xad};

std::uint16_t RotateLeft(std::uint16_t value, unsigned bits)
{
    // The operands are promoted to int, so the cast drops the bits above 16: 0x8001 by 1 gives
    // 0x10002 | 1, cut to 0x0003.
    return std::uint16_t(value << bits | value >> (16 - bits));
}

std::uint16_t RotateRight(std::uint16_t value, unsigned bits)
{
    return std::uint16_t(value >> bits | value << (16 - bits));
}

struct BlockWords {
    std::uint16_t r0, r1, r2, r3;
};

BlockWords Load(const std::uint8_t* bytes)
{
    // The low byte comes first whatever the host's byte order: 0x34, 0x12 load as 0x1234.
    return {std::uint16_t(bytes[0] | bytes[1] << 8), std::uint16_t(bytes[2] | bytes[3] << 8),
            std::uint16_t(bytes[4] | bytes[5] << 8), std::uint16_t(bytes[6] | bytes[7] << 8)};
}

void Store(const BlockWords& block, std::uint8_t* bytes)
{
    const std::uint16_t words[4] = {block.r0, block.r1, block.r2, block.r3};
    for (int i = 0; i < 4; ++i) {
        bytes[2 * i] = std::uint8_t(words[i]);
        bytes[2 * i + 1] = std::uint8_t(words[i] >> 8);
    }
}

// One mixing round uses four key words; (r & s) + (~r & t) is the bitwise
// choice, written as an OR since the two terms share no bit.
void MixRound(BlockWords& b, const std::uint16_t* k)
{
    // Each line reads words that the lines before it changed, so the four cannot be reordered.
    // Sums wrap modulo 65536.
    b.r0 = RotateLeft(std::uint16_t(b.r0 + k[0] + ((b.r3 & b.r2) | (~b.r3 & b.r1))), 1);
    b.r1 = RotateLeft(std::uint16_t(b.r1 + k[1] + ((b.r0 & b.r3) | (~b.r0 & b.r2))), 2);
    b.r2 = RotateLeft(std::uint16_t(b.r2 + k[2] + ((b.r1 & b.r0) | (~b.r1 & b.r3))), 3);
    b.r3 = RotateLeft(std::uint16_t(b.r3 + k[3] + ((b.r2 & b.r1) | (~b.r2 & b.r0))), 5);
}

void MashRound(BlockWords& b, const std::uint16_t* k)
{
    // The low six bits of the neighbouring word pick one of the 64 key words: 0x1234 & 63 is 52.
    b.r0 = std::uint16_t(b.r0 + k[b.r3 & 63]);
    b.r1 = std::uint16_t(b.r1 + k[b.r0 & 63]);
    b.r2 = std::uint16_t(b.r2 + k[b.r1 & 63]);
    b.r3 = std::uint16_t(b.r3 + k[b.r2 & 63]);
}

void UnmixRound(BlockWords& b, const std::uint16_t* k)
{
    // Undoes MixRound from its last line up: r0 to r2 still hold what they held when r3 was mixed,
    // so the same choice is subtracted.
    b.r3 = std::uint16_t(RotateRight(b.r3, 5) - k[3] - ((b.r2 & b.r1) | (~b.r2 & b.r0)));
    b.r2 = std::uint16_t(RotateRight(b.r2, 3) - k[2] - ((b.r1 & b.r0) | (~b.r1 & b.r3)));
    b.r1 = std::uint16_t(RotateRight(b.r1, 2) - k[1] - ((b.r0 & b.r3) | (~b.r0 & b.r2)));
    b.r0 = std::uint16_t(RotateRight(b.r0, 1) - k[0] - ((b.r3 & b.r2) | (~b.r3 & b.r1)));
}

void UnmashRound(BlockWords& b, const std::uint16_t* k)
{
    // Last word first, so that each index is the one MashRound used; r0 comes last, since its
    // index needs the restored r3.
    b.r3 = std::uint16_t(b.r3 - k[b.r2 & 63]);
    b.r2 = std::uint16_t(b.r2 - k[b.r1 & 63]);
    b.r1 = std::uint16_t(b.r1 - k[b.r0 & 63]);
    b.r0 = std::uint16_t(b.r0 - k[b.r3 & 63]);
}

} // namespace

// Needs keySize from 1 to 128 and effectiveBits from 1 to 1024; neither is checked, and a zero in
// either would index outside the buffer.
void Rc2ExpandKey(Rc2Schedule& schedule, const std::uint8_t* key, std::size_t keySize,
                  unsigned effectiveBits)
{
    std::uint8_t expanded[128];
    for (std::size_t i = 0; i < keySize; ++i) expanded[i] = key[i];
    // Each new byte depends on the one before it and the one keySize back, their sum wrapping at
    // 256.
    for (std::size_t i = keySize; i < 128; ++i)
        expanded[i] = kPiTable[std::uint8_t(expanded[i - 1] + expanded[i - keySize])];
    const unsigned effectiveBytes = (effectiveBits + 7) / 8;
    // Keeps the bits of a partly used byte: 45 effective bits take 6 bytes, and 0xff >> 3 leaves
    // 0x1f for expanded[122].
    const std::uint8_t mask = std::uint8_t(0xff >> (8 * effectiveBytes - effectiveBits));
    expanded[128 - effectiveBytes] = kPiTable[expanded[128 - effectiveBytes] & mask];
    // Runs downwards because each byte is made from later ones, so everything below depends only
    // on the last effectiveBytes bytes.
    for (int i = 127 - int(effectiveBytes); i >= 0; --i)
        expanded[i] = kPiTable[expanded[i + 1] ^ expanded[i + effectiveBytes]];
    for (int i = 0; i < 64; ++i)
        schedule.words[i] = std::uint16_t(expanded[2 * i] | expanded[2 * i + 1] << 8);
    // The buffer holds key material; the schedule does too, and stays with the caller.
    WipeSecret(expanded, sizeof expanded);
}

void Rc2EncryptBlock(const Rc2Schedule& schedule, const std::uint8_t in[kRc2BlockSize],
                     std::uint8_t out[kRc2BlockSize])
{
    const std::uint16_t* k = schedule.words;
    BlockWords b = Load(in);
    // Each round takes the next four words, so round 15 ends at word 63. The block is copied
    // first, so in and out may be the same buffer.
    for (int round = 0; round < 5; ++round) MixRound(b, k + 4 * round);
    MashRound(b, k);
    for (int round = 5; round < 11; ++round) MixRound(b, k + 4 * round);
    MashRound(b, k);
    for (int round = 11; round < 16; ++round) MixRound(b, k + 4 * round);
    Store(b, out);
}

void Rc2DecryptBlock(const Rc2Schedule& schedule, const std::uint8_t in[kRc2BlockSize],
                     std::uint8_t out[kRc2BlockSize])
{
    const std::uint16_t* k = schedule.words;
    BlockWords b = Load(in);
    // Rounds 15 to 11, 10 to 5 and 4 to 0 mirror encryption's groups, keeping each unmash where
    // its mash was.
    for (int round = 15; round >= 11; --round) UnmixRound(b, k + 4 * round);
    UnmashRound(b, k);
    for (int round = 10; round >= 5; --round) UnmixRound(b, k + 4 * round);
    UnmashRound(b, k);
    for (int round = 4; round >= 0; --round) UnmixRound(b, k + 4 * round);
    Store(b, out);
}
