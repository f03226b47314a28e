#include "interruptible_sink.h"

#include "messages.h"
#include "status.h"

bool InterruptibleSink::Accept(const std::uint8_t* bytes, std::size_t count)
{
    return GoOn(count) && sink_.Accept(bytes, count);
}

bool InterruptibleSink::AcceptChunks(const std::uint8_t* bytes, std::size_t count, std::size_t chunkSize)
{
    return GoOn(count) && sink_.AcceptChunks(bytes, count, chunkSize);
}

bool InterruptibleSink::GoOn(std::size_t count)
{
    sinceAsked_ += count;
    if (sinceAsked_ < kInterruptionStride) return true;
    sinceAsked_ = 0;
    if (!interruption_.Requested()) return true;
    SetStatus(kMessageInterrupted);
    return false;
}
