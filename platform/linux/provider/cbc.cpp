#include "cbc.h"

#include "cbc_decrypt_paths.h"
#include "rc2_rounds.h"

using namespace rc2_rounds;

// Each block waits for the one before; the chaining value stays in
// registers, so that no store and reload lengthens that wait.
void CbcEncrypt(const Rc2Schedule& schedule, CbcChain& chain, std::uint8_t* data, std::size_t blocks)
{
    BlockWords chaining = Load(chain.value);
    for (std::size_t block = 0; block < blocks; ++block, data += kCipherBlock) {
        BlockWords words = Load(data);
        words.r0 ^= chaining.r0;
        words.r1 ^= chaining.r1;
        words.r2 ^= chaining.r2;
        words.r3 ^= chaining.r3;
        EncryptWords(words, schedule.words);
        Store(words, data);
        chaining = words;
    }
    Store(chaining, chain.value);
}

void CbcDecrypt(const Rc2Schedule& schedule, CbcChain& chain, std::uint8_t* data, std::size_t blocks)
{
    static const CbcDecryptPath fastest
        = CbcDecryptSimdLanesPath() != nullptr ? CbcDecryptSimdLanesPath() : CbcDecryptTwoBlocksPath();
    fastest(schedule, chain, data, blocks);
}
