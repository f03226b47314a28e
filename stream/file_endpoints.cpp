#include "file_endpoints.h"

#include "messages.h"
#include "platform.h"
#include "status.h"
#include "working_buffers.h"

bool OpenSource(FileEndpoints& files)
{
    files.source = OpenStreamForReading(files.sourceName);
    if (files.source != nullptr) return true;
    SetStatus(kMessageOpeningSource);
    return false;
}

bool OpenDestination(FileEndpoints& files)
{
    if ((files.source == nullptr || !NamesOpenFile(files.destinationName, files.source))
        && OpenDestinationStream(files.destinationName, files.destination))
        return true;
    SetStatus(kMessageOpeningDestination);
    return false;
}

void LookAhead(std::FILE* source)
{
    if (std::feof(source) || std::ferror(source)) return;
    const int next = std::fgetc(source);
    if (next != EOF) std::ungetc(next, source);
}

bool ReadChunk(std::FILE* source, ByteCount& count, bool& final)
{
    count = ByteCount(std::fread(dataBuffer, 1, kReadChunk, source));
    LookAhead(source);
    if (std::ferror(source)) {
        SetStatus(kMessageReadingSource);
        return false;
    }
    final = std::feof(source) != 0;
    return true;
}

void CloseFiles(FileEndpoints& files, bool succeeded)
{
    if (files.source != nullptr) CloseStream(files.source);
    files.source = nullptr;
    if (files.destination.stream == nullptr) return;
    if (!succeeded)
        DiscardDestination(files.destination);
    else if (!CommitDestination(files.destination))
        SetStatus(kMessageWritingDestination);
}

bool FileSink::Accept(const std::uint8_t* bytes, std::size_t count)
{
    std::fwrite(bytes, 1, count, destination_);
    if (!std::ferror(destination_)) return true;
    SetStatus(kMessageWritingDestination);
    return false;
}

// The file is the same whichever way its bytes are cut, and the stream
// writes a run larger than its buffer straight from the run.
bool FileSink::AcceptChunks(const std::uint8_t* bytes, std::size_t count, std::size_t)
{
    return Accept(bytes, count);
}
