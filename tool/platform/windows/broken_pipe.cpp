// Windows has no SIGPIPE: a write to a pipe whose reader has gone fails with
// EPIPE. The tool then ends as quietly as it does on Linux, with the status
// a shell there reports for the signal, so that scripts see the same.
#include "broken_pipe.h"

#include <cerrno>
#include <cstdlib>

namespace {

constexpr int kStatusOfPipeSignal = 128 + 13;

} // namespace

void EndIfReaderGone(int error)
{
    if (error == EPIPE) std::_Exit(kStatusOfPipeSignal);
}
