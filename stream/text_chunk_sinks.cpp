#include "text_chunk_sinks.h"

#include <cstring>

#include "cipher_block.h"
#include "corvanel_encrypt.h"
#include "marker_bytes.h"
#include "messages.h"
#include "status.h"

// The capacity the public header promises for a file's ciphertext as a text:
// the file padded to whole blocks, one block more where it is whole blocks.
static_assert(CORVANEL_ENCRYPT_FILE_TEXT_CAPACITY(kCipherBlock - 1) == kCipherBlock + 1);
static_assert(CORVANEL_ENCRYPT_FILE_TEXT_CAPACITY(kCipherBlock) == 2 * kCipherBlock + 1);

bool CipherChunkToText::Accept(const std::uint8_t* bytes, std::size_t count)
{
    if (std::memchr(bytes, 0, count) != nullptr) {
        SetStatus(kMessageZeroByteInCiphertext);
        return false;
    }
    return output_.Accept(bytes, count);
}

bool PlainChunkToText::Accept(const std::uint8_t* bytes, std::size_t count)
{
    const PlainBytes plain = StripMarkers(bytes, count);
    return output_.Accept(plain.bytes, plain.count);
}
