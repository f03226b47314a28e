// The age framing's streams over the tool's files: INPUT's open descriptor,
// and OUTPUT as the library's destination writes it, each keeping the
// system's reason for a failed read or write for the tool's message.
#pragma once

#include "age_streams.h"
#include "output_file.h"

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

class AgeOutputFile final : public AgeOutput {
public:
    explicit AgeOutputFile(OutputFile& output)
        : output_(output)
    {
    }
    bool Write(const std::uint8_t* bytes, std::size_t count) override { return output_.Accept(bytes, count); }
    int WriteError() const { return output_.WriteError(); }

private:
    OutputFile& output_;
};
