#include "output_file.h"

#include <cerrno>
#include <cstring>

#include "broken_pipe.h"
#include "descriptors.h"
#include "file_endpoints.h"
#include "held_signals.h"
#include "open_folder.h"
#include "stream_buffers.h"
#include "tool_messages.h"
#include "working_buffers.h"

OutputFile::~OutputFile()
{
    if (destination_.stream == nullptr) return;
    if (standardOutput_)
        CloseStream(destination_.stream);
    else
        DiscardDestination(destination_);
}

// A name in a folder that is not there says so, rather than "no such file"
// of a file that is meant to be made.
void OutputFile::ReportOpeningFailure(const char* name)
{
    const int error = errno;
    const std::string whole = name;
    const std::size_t separator = whole.find_last_of(kPathSeparators);
    const std::string folder
        = separator == std::string::npos || separator == 0 ? "" : whole.substr(0, separator);
    FileIdentity identity;
    if (error == ENOENT && !folder.empty() && !IdentityOfName(folder.c_str(), identity) && errno == ENOENT)
        ReportFailure("%s: no such folder %s", name, folder.c_str());
    else
        ReportFailure("%s: %s", name, PlainWords(error).c_str());
}

bool OutputFile::OpenStandardOutput(const FileIdentity* input)
{
    subject_ = "standard output";
    standardOutput_ = true;
    // Appending to the input while reading it would never end.
    FileIdentity output;
    if (input != nullptr && IdentityOf(kStandardOutput, output) && output.regular
        && SameFile(*input, output)) {
        ReportFailure("standard output: is the input itself");
        return false;
    }
    const int own = DuplicateDescriptor(kStandardOutput);
    std::FILE* stream = own < 0 ? nullptr : fdopen(own, "wb");
    if (stream == nullptr && own >= 0) CloseDescriptor(own);
    destination_.stream = WithStreamBuffer(stream);
    if (destination_.stream != nullptr) return true;
    ReportSystemFailure(subject_.c_str());
    return false;
}

bool OutputFile::Open(const char* name, bool replace, const FileIdentity* input)
{
    replace_ = replace;
    if (std::strcmp(name, "-") == 0) return OpenStandardOutput(input);
    subject_ = name;
    FileIdentity output;
    const bool exists = IdentityOfName(name, output);
    if (!exists && errno != ENOENT) {
        ReportSystemFailure(name);
        return false;
    }
    if (exists && input != nullptr && SameFile(*input, output)) {
        ReportFailure("%s: is the input itself", name);
        return false;
    }
    // A character device (/dev/null, a terminal) keeps nothing to lose.
    if (exists && !replace && !output.device) {
        ReportFailure("%s: exists (use --force to replace it)", name);
        return false;
    }
    if (exists && output.folder) {
        ReportFailure("%s: is a directory", name);
        return false;
    }
    EndpointFileName(endpointName_, name);
    errno = 0;
    if (OpenDestinationStream(endpointName_, destination_)) return true;
    TakeSystemError();
    ReportOpeningFailure(name);
    return false;
}

bool OutputFile::IsTerminal() const
{
    return ::IsTerminal(fileno(destination_.stream));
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
    errno = 0;
    bool placed = false;
    {
        // The tool runs no other thread by now, so the signals wait here.
        const HeldSignals held;
        placed
            = standardOutput_ ? CloseStream(destination_.stream) : CommitDestination(destination_, !replace_);
    }
    destination_.stream = nullptr;
    if (placed) return true;
    TakeSystemError();
    EndIfReaderGone(errno);
    if (errno == EEXIST && !standardOutput_)
        ReportFailure("%s: exists (use --force to replace it)", subject_.c_str());
    else
        ReportSystemFailure(subject_.c_str());
    return false;
}
