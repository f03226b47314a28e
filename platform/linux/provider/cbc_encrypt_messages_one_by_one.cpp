/*
 * Encrypts each message in place through CbcEncrypt, in turn, with a fresh zero chain so that none
 * depends on another.
 */
#include "cbc.h"
#include "cbc_encrypt_messages_paths.h"

namespace {

void EncryptOneByOne(
    const Rc2Schedule& schedule, std::uint8_t* const* messages, const std::size_t* blocks, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        CbcChain chain {};
        CbcEncrypt(schedule, chain, messages[i], blocks[i]);
    }
}

} // namespace

CbcEncryptMessagesPath CbcEncryptMessagesOneByOnePath()
{
    return EncryptOneByOne;
}
