/*
 * Runs whole RC2 blocks through cipher block chaining in place, leaving the last ciphertext block
 * in the chain so that a further call carries on from there.
 */
#include "cbc.h"

#include <cstring>

void CbcEncrypt(const Rc2Schedule& schedule, CbcChain& chain, std::uint8_t* data,
                std::size_t blocks)
{
    for (std::size_t block = 0; block < blocks; ++block, data += kRc2BlockSize) {
        for (std::size_t i = 0; i < kRc2BlockSize; ++i) data[i] ^= chain.value[i];
        Rc2EncryptBlock(schedule, data, data);
        std::memcpy(chain.value, data, kRc2BlockSize);
    }
}

void CbcDecrypt(const Rc2Schedule& schedule, CbcChain& chain, std::uint8_t* data,
                std::size_t blocks)
{
    for (std::size_t block = 0; block < blocks; ++block, data += kRc2BlockSize) {
        std::uint8_t cipherBlock[kRc2BlockSize];
        // Kept because decrypting in place overwrites the ciphertext, which the next block needs
        // as its chain value.
        std::memcpy(cipherBlock, data, kRc2BlockSize);
        Rc2DecryptBlock(schedule, data, data);
        for (std::size_t i = 0; i < kRc2BlockSize; ++i) data[i] ^= chain.value[i];
        std::memcpy(chain.value, cipherBlock, kRc2BlockSize);
    }
}
