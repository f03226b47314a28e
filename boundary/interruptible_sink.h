// A sink that asks the host's Interruption before handing on, at most once
// per kInterruptionStride bytes, so that a long call stops within a chunk's
// time however large it is, and a small one never asks.
#pragma once

#include <cstddef>
#include <cstdint>

#include "interruption.h"
#include "sink.h"

constexpr std::size_t kInterruptionStride = 64 * 1024;

class InterruptibleSink final : public Sink {
public:
    InterruptibleSink(Sink& sink, Interruption& interruption)
        : sink_(sink)
        , interruption_(interruption)
    {
    }

    bool Accept(const std::uint8_t* bytes, std::size_t count) override;
    bool AcceptChunks(const std::uint8_t* bytes, std::size_t count, std::size_t chunkSize) override;

private:
    // False, with the message set, once the host asked to stop.
    bool GoOn(std::size_t count);

    Sink& sink_;
    Interruption& interruption_;
    std::size_t sinceAsked_ = 0;
};
