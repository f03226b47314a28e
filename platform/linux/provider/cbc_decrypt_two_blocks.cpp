// CBC decryption two blocks at a time: their rounds interleave, so the
// processor always has a second chain of work while one waits.
#include <cstring>

#include "cbc_decrypt_paths.h"
#include "rc2_rounds.h"

using namespace rc2_rounds;

namespace {

void DecryptTwoBlocks(const Rc2Schedule& schedule, CbcChain& chain, std::uint8_t* data, std::size_t blocks)
{
    constexpr std::size_t kPair = 2 * kCipherBlock;
    for (; blocks >= 2; blocks -= 2, data += kPair) {
        std::uint8_t cipherBlocks[kPair];
        // Decryption works in place, so both ciphertext blocks are saved before Store overwrites
        // them: the first is needed to unchain the second, and the second becomes the next
        // chaining value.
        std::memcpy(cipherBlocks, data, kPair);
        BlockWords pair[2] = {Load(data), Load(data + kCipherBlock)};
        DecryptBlocks(pair, schedule.words);
        Store(pair[0], data);
        Store(pair[1], data + kCipherBlock);
        // Only the pair's first block uses the incoming chaining value; the second uses its
        // neighbour's ciphertext, which data no longer holds.
        for (std::size_t i = 0; i < kCipherBlock; ++i) {
            data[i] ^= chain.value[i];
            data[kCipherBlock + i] ^= cipherBlocks[i];
        }
        std::memcpy(chain.value, cipherBlocks + kCipherBlock, kCipherBlock);
    }
    // An odd run leaves one block: 5 blocks go as two pairs and this one, and chain still ends as
    // the last ciphertext block.
    if (blocks == 1) {
        std::uint8_t cipherBlock[kCipherBlock];
        std::memcpy(cipherBlock, data, kCipherBlock);
        BlockWords single[1] = {Load(data)};
        DecryptBlocks(single, schedule.words);
        Store(single[0], data);
        for (std::size_t i = 0; i < kCipherBlock; ++i) data[i] ^= chain.value[i];
        std::memcpy(chain.value, cipherBlock, kCipherBlock);
    }
}

} // namespace

CbcDecryptPath CbcDecryptTwoBlocksPath()
{
    return DecryptTwoBlocks;
}
