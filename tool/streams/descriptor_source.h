// An open file read by the core as it reads the files it opens itself:
// through a runtime stream with the library's own buffer, in the library's
// reads. A read that fails keeps the system's reason for the tool's message.
#pragma once

#include <cstdio>

#include "source.h"

class DescriptorSource final : public Source {
public:
    DescriptorSource() = default;
    DescriptorSource(const DescriptorSource&) = delete;
    DescriptorSource& operator=(const DescriptorSource&) = delete;
    ~DescriptorSource();

    // Reads descriptor from where it stands; descriptor itself stays open.
    // False, with errno saying why, when no stream can be had.
    bool Open(int descriptor);

    bool Read(std::uint8_t* bytes, std::size_t capacity, std::size_t& count, bool& last) override;

    // errno of the read that failed; 0 while none has.
    int ReadError() const { return readError_; }

private:
    std::FILE* stream_ = nullptr;
    int readError_ = 0;
};
