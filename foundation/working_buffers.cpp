#include "working_buffers.h"

#include "conversions.h"
#include "platform.h"

ChunkBuffer::~ChunkBuffer()
{
    WipeSecret(bytes, sizeof bytes);
}

void TakeFileName(FileNameChar (&target)[kFileNameCapacity], const char* name)
{
    const std::size_t copied = CopyFileNameChars(target, name, kMaxFileNameChars);
    const bool whole = copied < kMaxFileNameChars || name[kMaxFileNameChars] == 0;
    target[whole ? copied : 0] = 0;
}
