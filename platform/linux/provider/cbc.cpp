#include "cbc.h"

#include "cbc_decrypt_paths.h"
#include "cbc_encrypt_messages_paths.h"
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
    static const CbcDecryptPath fastest = CbcDecryptAvx512LanesPath() != nullptr ? CbcDecryptAvx512LanesPath()
        : CbcDecryptSimdLanesPath() != nullptr                                   ? CbcDecryptSimdLanesPath()
                                                                                 : CbcDecryptTwoBlocksPath();
    // A window of lanes takes about as long as four blocks two at a time,
    // however few of its lanes are filled.
    constexpr std::size_t kFewestForLanes = 4;
    const CbcDecryptPath path = blocks < kFewestForLanes ? CbcDecryptTwoBlocksPath() : fastest;
    path(schedule, chain, data, blocks);
}

void CbcEncryptMessages(
    const Rc2Schedule& schedule, std::uint8_t* const* messages, const std::size_t* blocks, std::size_t count)
{
    static const CbcEncryptMessagesPath fastest = CbcEncryptMessagesAvx512LanesPath() != nullptr
        ? CbcEncryptMessagesAvx512LanesPath()
        : CbcEncryptMessagesAvx2LanesPath() != nullptr ? CbcEncryptMessagesAvx2LanesPath()
                                                       : CbcEncryptMessagesOneByOnePath();
    // A window of lanes takes about as long as three messages one after the
    // other, however few of its lanes are filled.
    constexpr std::size_t kFewestForLanes = 3;
    const CbcEncryptMessagesPath path = count < kFewestForLanes ? CbcEncryptMessagesOneByOnePath() : fastest;
    path(schedule, messages, blocks, count);
}
