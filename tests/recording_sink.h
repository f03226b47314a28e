// A sink that keeps each chunk or piece it is handed, in order, so that a
// test can compare two loops' outputs piece for piece.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sink.h"

class RecordingSink final : public Sink {
public:
    bool Accept(const std::uint8_t* bytes, std::size_t count) override
    {
        chunks.emplace_back(reinterpret_cast<const char*>(bytes), count);
        return true;
    }
    std::vector<std::string> chunks;
};
