#include "text_chunk_sinks.h"

#include <cstring>

#include "messages.h"
#include "piece_codec.h"
#include "status.h"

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
