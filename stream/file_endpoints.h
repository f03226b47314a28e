// The files of one call: their names as the platform takes them, and the
// runtime's buffered streams opened by them, closed once at the end of the
// call.
#pragma once

#include <cstddef>
#include <cstdio>

#include "crypto_api.h"
#include "platform.h"
#include "sink.h"
#include "source.h"
#include "working_buffers.h"

constexpr std::size_t kReadChunk = 1000;
// A chunk before the last goes to a call that is not final, which takes whole
// blocks only; the last one's call may add a block, which a ChunkBuffer holds.
static_assert(kReadChunk % kCipherBlock == 0, "a chunk is whole cipher blocks");
static_assert(kDataCapacity == kReadChunk + kCipherBlock,
    "a ChunkBuffer holds a chunk and the block a final call adds");

struct FileEndpoints {
    FileNameChar sourceName[kFileNameCapacity];
    FileNameChar destinationName[kFileNameCapacity];
    std::FILE* source = nullptr;
    DestinationFile destination;
};

// Opens files.sourceName for binary reading.
bool OpenSource(FileEndpoints& files);

// Opens files.destinationName for binary writing, as OpenDestinationStream does: an
// existing file keeps its contents until the call succeeds. Refuses the open
// source file itself.
bool OpenDestination(FileEndpoints& files);

// Closes source, then destination, which takes the place of the file it
// stands for only when the call succeeded. A destination that could not be
// written out or put in place fails the call.
void CloseFiles(FileEndpoints& files, bool succeeded);

// A runtime stream opened for reading, as the source of a transfer: a read
// that fails sets the library's read message.
class FileSource final : public Source {
public:
    explicit FileSource(std::FILE* stream)
        : stream_(stream)
    {
    }
    bool Read(std::uint8_t* bytes, std::size_t capacity, std::size_t& count, bool& last) override;

private:
    std::FILE* stream_;
};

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
