// Windows has no SIGPIPE: a write to a pipe whose reader has gone fails. The tool then ends as quietly as it
// does on Linux, with the status a shell there reports for the signal, so that scripts see the same.
#include "broken_pipe.h"

#include <windows.h>

#include <cerrno>
#include <cstdlib>

namespace {

constexpr int kStatusOfPipeSignal = 128 + 13;

} // namespace

void EndIfReaderGone(int error)
{
    // The runtime reports a write to a pipe being closed as EINVAL, which a
    // write of whole buffers to standard output's pipe meets for no other
    // reason.
    const bool toPipe = GetFileType(GetStdHandle(STD_OUTPUT_HANDLE)) == FILE_TYPE_PIPE;
    if (error == EPIPE || (error == EINVAL && toPipe)) std::_Exit(kStatusOfPipeSignal);
}
