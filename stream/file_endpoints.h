// The files of one call: their widened names, and the runtime's buffered
// streams opened by them, closed once at the end of the call.
#pragma once

#include <cstddef>
#include <cstdio>

#include "crypto_api.h"
#include "sink.h"
#include "working_buffers.h"

constexpr std::size_t kReadChunk = 1000;

struct FileEndpoints {
    wchar_t sourceName[kFileNameCapacity];
    wchar_t destinationName[kFileNameCapacity];
    std::FILE* source = nullptr;
    std::FILE* destination = nullptr;
};

// Opens files.sourceName for binary reading.
bool OpenSource(FileEndpoints& files);

// Creates or empties files.destinationName for binary writing. Refuses the open
// source file itself, which emptying would destroy before it is read.
bool OpenDestination(FileEndpoints& files);

// Reads up to kReadChunk bytes into dataBuffer. final tells whether these are
// the file's last bytes, so that the call carrying them is the final one.
bool ReadChunk(std::FILE* source, ByteCount& count, bool& final);

// Closes source, then destination. A destination whose buffered bytes could
// not be written out at the close is reported, unless a message is set.
void CloseFiles(FileEndpoints& files);

class FileSink final : public Sink {
public:
    explicit FileSink(std::FILE* destination)
        : destination_(destination)
    {
    }
    bool Accept(const std::uint8_t* bytes, std::size_t count) override;
    bool AcceptChunks(const std::uint8_t* bytes, std::size_t count, std::size_t chunkSize) override;

private:
    std::FILE* destination_;
};
