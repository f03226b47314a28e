#include "cbc.h"

#include <cstring>

#include "cbc_decrypt_paths.h"
#include "cbc_path_seam.h"
#include "cpu_features.h"
#include "rc2_rounds.h"

using namespace rc2_rounds;

namespace {

DecryptPath FastestDecryptPath()
{
#ifdef CORVANEL_SIMD_LANES_PATH
    if (ProcessorRunsAvx2()) return DecryptPath::SimdLanes;
#endif
    return DecryptPath::TwoBlocks;
}

DecryptPath activePath = FastestDecryptPath();

} // namespace

// Each block waits for the one before; the chaining value stays in
// registers, so that no store and reload lengthens that wait.
void CbcEncrypt(const Rc2Schedule& schedule, CbcChain& chain, std::uint8_t* data,
                std::size_t blocks)
{
    BlockWords chaining = Load(chain.value);
    for (std::size_t block = 0; block < blocks; ++block, data += kRc2BlockSize) {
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

void CbcDecryptOneBlock(const Rc2Schedule& schedule, CbcChain& chain, std::uint8_t* data,
                        std::size_t blocks)
{
    for (std::size_t block = 0; block < blocks; ++block, data += kRc2BlockSize) {
        std::uint8_t cipherBlock[kRc2BlockSize];
        std::memcpy(cipherBlock, data, kRc2BlockSize);
        Rc2DecryptBlock(schedule, data, data);
        for (std::size_t i = 0; i < kRc2BlockSize; ++i) data[i] ^= chain.value[i];
        std::memcpy(chain.value, cipherBlock, kRc2BlockSize);
    }
}

void CbcDecrypt(const Rc2Schedule& schedule, CbcChain& chain, std::uint8_t* data,
                std::size_t blocks)
{
    switch (activePath) {
    case DecryptPath::OneBlock:
        return CbcDecryptOneBlock(schedule, chain, data, blocks);
    case DecryptPath::TwoBlocks:
        return CbcDecryptTwoBlocks(schedule, chain, data, blocks);
    case DecryptPath::SimdLanes:
#ifdef CORVANEL_SIMD_LANES_PATH
        return CbcDecryptSimdLanes(schedule, chain, data, blocks);
#else
        break;
#endif
    }
}

bool ForceDecryptPath(DecryptPath path)
{
    if (path == DecryptPath::SimdLanes && FastestDecryptPath() != DecryptPath::SimdLanes)
        return false;
    activePath = path;
    return true;
}

void UseFastestDecryptPath()
{
    activePath = FastestDecryptPath();
}

DecryptPath ActiveDecryptPath()
{
    return activePath;
}
