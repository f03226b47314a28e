// The age framing's streams over open descriptors, each keeping the
// system's reason for a failed read or write for the tool's message.
#pragma once

#include "age_streams.h"

class DescriptorAgeInput final : public AgeInput {
public:
    explicit DescriptorAgeInput(int descriptor)
        : descriptor_(descriptor)
    {
    }
    bool Read(std::uint8_t* bytes, std::size_t capacity, std::size_t& count) override;
    int ReadError() const { return readError_; }

private:
    int descriptor_;
    int readError_ = 0;
};

class DescriptorAgeOutput final : public AgeOutput {
public:
    explicit DescriptorAgeOutput(int descriptor)
        : descriptor_(descriptor)
    {
    }
    bool Write(const std::uint8_t* bytes, std::size_t count) override;
    int WriteError() const { return writeError_; }

private:
    int descriptor_;
    int writeError_ = 0;
};
