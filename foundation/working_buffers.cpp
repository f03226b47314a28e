#include "working_buffers.h"

#include "conversions.h"
#include "platform.h"

ChunkBuffer::~ChunkBuffer()
{
    WipeSecret(bytes, sizeof bytes);
}

void WidenFileName(wchar_t (&target)[kFileNameCapacity], const char* name)
{
    const std::size_t copied = WidenArgument(target, name, kMaxFileNameChars);
    const bool whole = copied < kMaxFileNameChars || name[kMaxFileNameChars] == 0;
    target[whole ? copied : 0] = 0;
}
