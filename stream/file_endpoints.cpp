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

namespace {

// A read that returns exactly the last bytes does not yet see the end, so
// one byte of look-ahead sets the end-of-file indicator where they are the
// last, or the error indicator where it cannot be read.
void LookAhead(std::FILE* source)
{
    if (std::feof(source) || std::ferror(source)) return;
    const int next = std::fgetc(source);
    if (next != EOF) std::ungetc(next, source);
}

} // namespace

bool FileSource::Read(std::uint8_t* bytes, std::size_t capacity, std::size_t& count, bool& last)
{
    count = std::fread(bytes, 1, capacity, stream_);
    LookAhead(stream_);
    if (std::ferror(stream_)) {
        SetStatus(kMessageReadingSource);
        return false;
    }
    last = std::feof(stream_) != 0;
    return true;
}

void CloseFiles(FileEndpoints& files, bool succeeded)
{
    if (files.source != nullptr) CloseStream(files.source);
    files.source = nullptr;
    if (files.destination.stream == nullptr) return;
    if (!succeeded)
        DiscardDestination(files.destination);
    else if (!CommitDestination(files.destination, false))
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
