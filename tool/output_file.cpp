#include "output_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "broken_pipe.h"
#include "file_endpoints.h"
#include "held_signals.h"
#include "stream_buffers.h"
#include "tool_messages.h"
#include "working_buffers.h"

namespace {

bool SameFile(const struct stat& one, const struct stat& other)
{
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

} // namespace

OutputFile::~OutputFile()
{
    if (destination_.stream == nullptr) return;
    if (standardOutput_)
        CloseStream(destination_.stream);
    else
        DiscardDestination(destination_);
}

bool OutputFile::OpenStandardOutput(const struct stat* input)
{
    subject_ = "standard output";
    standardOutput_ = true;
    // Appending to the input while reading it would never end.
    struct stat output { };
    if (input != nullptr && fstat(STDOUT_FILENO, &output) == 0 && S_ISREG(output.st_mode)
        && SameFile(*input, output)) {
        ReportFailure("standard output: is the input itself");
        return false;
    }
    const int own = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
    std::FILE* stream = own < 0 ? nullptr : fdopen(own, "wb");
    if (stream == nullptr && own >= 0) close(own);
    destination_.stream = WithStreamBuffer(stream);
    if (destination_.stream != nullptr) return true;
    ReportSystemFailure(subject_.c_str());
    return false;
}

bool OutputFile::Open(const char* name, bool replace, const struct stat* input)
{
    replace_ = replace;
    if (std::strcmp(name, "-") == 0) return OpenStandardOutput(input);
    subject_ = name;
    struct stat output { };
    const bool exists = stat(name, &output) == 0;
    if (!exists && errno != ENOENT) {
        ReportSystemFailure(name);
        return false;
    }
    if (exists && input != nullptr && SameFile(*input, output)) {
        ReportFailure("%s: is the input itself", name);
        return false;
    }
    // A character device (/dev/null, a terminal) keeps nothing to lose.
    if (exists && !replace && !S_ISCHR(output.st_mode)) {
        ReportFailure("%s: exists (use --force to replace it)", name);
        return false;
    }
    if (exists && S_ISDIR(output.st_mode)) {
        ReportFailure("%s: is a directory", name);
        return false;
    }
    wchar_t wideName[kFileNameCapacity];
    WidenFileName(wideName, name);
    if (OpenDestinationStream(wideName, destination_)) return true;
    ReportSystemFailure(name);
    return false;
}

bool OutputFile::IsTerminal() const
{
    return isatty(fileno(destination_.stream)) != 0;
}

bool OutputFile::Accept(const std::uint8_t* bytes, std::size_t count)
{
    errno = 0;
    FileSink file(destination_.stream);
    if (file.Accept(bytes, count)) return true;
    writeError_ = errno != 0 ? errno : EIO;
    EndIfReaderGone(writeError_);
    return false;
}

bool OutputFile::WriteOut()
{
    return std::fflush(destination_.stream) == 0;
}

bool OutputFile::AcceptChunks(const std::uint8_t* bytes, std::size_t count, std::size_t)
{
    return Accept(bytes, count);
}

bool OutputFile::Commit()
{
    bool placed = false;
    {
        // The tool runs no other thread by now, so the signals wait here.
        const HeldSignals held;
        placed
            = standardOutput_ ? CloseStream(destination_.stream) : CommitDestination(destination_, !replace_);
    }
    destination_.stream = nullptr;
    if (placed) return true;
    EndIfReaderGone(errno);
    if (errno == EEXIST && !standardOutput_)
        ReportFailure("%s: exists (use --force to replace it)", subject_.c_str());
    else
        ReportSystemFailure(subject_.c_str());
    return false;
}
