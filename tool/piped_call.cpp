#include "piped_call.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <thread>
#include <utility>

#include "armour.h"
#include "broken_pipe.h"
#include "library_messages.h"
#include "progress.h"
#include "subcommands.h"

namespace {

constexpr std::size_t kChunk = 65536;
// Larger pipes mean fewer switches between the library and the tool.
constexpr int kPipeBytes = 1 << 20;

void Close(int& descriptor)
{
    if (descriptor >= 0) close(descriptor);
    descriptor = -1;
}

// Both ends, each closed here unless handed on or closed before.
struct Pipe {
    int read = -1;
    int write = -1;
    Pipe() = default;
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    ~Pipe()
    {
        Close(read);
        Close(write);
    }
    bool Make()
    {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0) return false;
        read = ends[0];
        write = ends[1];
        fcntl(write, F_SETPIPE_SZ, kPipeBytes);
        return true;
    }
};

bool WriteAll(int descriptor, const char* bytes, std::size_t count)
{
    while (count > 0) {
        const ssize_t written = write(descriptor, bytes, count);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return false;
        bytes += written;
        count -= std::size_t(written);
    }
    return true;
}

std::string DescriptorName(int descriptor)
{
    return "/proc/self/fd/" + std::to_string(descriptor);
}

// Fills the library's source pipe from INPUT until INPUT ends, the library
// stops reading, or stop becomes readable (the call is over and INPUT may
// never end, a terminal for instance). The library sees the end of its source
// when the pipe closes.
void FillSource(
    const PipedSource& source, int pipe, int stop, std::atomic<std::uint64_t>& done, PipedOutcome& outcome)
{
    char chunk[kChunk];
    ArmourReader reader(source.armour);
    std::string decoded;
    for (;;) {
        pollfd ready[2] = {{source.descriptor, POLLIN, 0}, {stop, POLLIN, 0}};
        if (poll(ready, 2, -1) < 0) {
            if (errno == EINTR) continue;
            outcome.readError = errno;
            break;
        }
        if (ready[1].revents != 0) break;
        const ssize_t count = read(source.descriptor, chunk, sizeof chunk);
        if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (count < 0) {
            outcome.readError = errno;
            break;
        }
        done += std::uint64_t(count);
        bool written = true;
        if (source.armour == TextForm::kRaw) {
            if (count == 0) break;
            written = WriteAll(pipe, chunk, std::size_t(count));
        } else {
            decoded.clear();
            const bool valid
                = count == 0 ? reader.Finish(decoded) : reader.Add(chunk, std::size_t(count), decoded);
            if (!valid) {
                outcome.notArmour = true;
                break;
            }
            written = WriteAll(pipe, decoded.data(), decoded.size());
            if (count == 0) break;
        }
        // A closed pipe: the library stopped reading, and says why itself.
        if (!written) break;
    }
    WipeBytes(chunk, sizeof chunk);
    close(pipe);
}

// Empties the library's destination pipe into sink. When sink fails, the
// pipe is closed, so that the library's next write fails and the call ends.
void EmptyDestination(int pipe, TextForm armour, const ByteSink& sink, PipedOutcome& outcome)
{
    char chunk[kChunk];
    ArmourWriter writer(armour);
    std::string lines;
    for (;;) {
        const ssize_t count = read(pipe, chunk, sizeof chunk);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) {
            outcome.writeError = errno;
            break;
        }
        bool taken = true;
        if (armour == TextForm::kRaw) {
            if (count == 0) break;
            taken = sink(chunk, std::size_t(count));
        } else {
            lines.clear();
            if (count == 0)
                writer.Finish(lines);
            else
                writer.Add(chunk, std::size_t(count), lines);
            taken = sink(lines.data(), lines.size());
            if (count == 0 && taken) break;
        }
        if (!taken) {
            outcome.writeError = errno;
            break;
        }
    }
    WipeBytes(chunk, sizeof chunk);
    close(pipe);
}

} // namespace

ByteSink DescriptorSink(int descriptor)
{
    return [descriptor](const char* bytes, std::size_t count) {
        if (WriteAll(descriptor, bytes, count)) return true;
        EndIfReaderGone(errno);
        return false;
    };
}

PipedOutcome RunPipedCall(FileDestinationCall call, const PipedSource& source, TextForm destinationArmour,
    const ByteSink& sink, const SecretBuffer& password)
{
    PipedOutcome outcome;
    PipedOutcome sourceOutcome;
    PipedOutcome destinationOutcome;
    const bool fromFile = source.text == nullptr;
    Pipe destination;
    Pipe input;
    Pipe stop;
    if (!destination.Make() || (fromFile && (!input.Make() || !stop.Make()))) {
        outcome.writeError = errno;
        return outcome;
    }
    std::atomic<std::uint64_t> done {0};
    std::thread filling;
    if (fromFile)
        filling = std::thread([&, pipe = std::exchange(input.write, -1)] {
            FillSource(source, pipe, stop.read, done, sourceOutcome);
        });
    std::thread emptying([&, pipe = std::exchange(destination.read, -1)] {
        EmptyDestination(pipe, destinationArmour, sink, destinationOutcome);
    });

    const std::string sourceName = fromFile ? DescriptorName(input.read) : std::string(source.text);
    std::string destinationName = DescriptorName(destination.write);
    {
        LibraryMessages messages;
        {
            Progress progress(source.size, fromFile ? &done : nullptr, messages.Screen());
            outcome.libraryFailed
                = call(sourceName.c_str(), &destinationName[0], password.Text(), 0, kLibraryShowsErrors) != 0;
        }
        outcome.libraryMessage = messages.Release();
    }
    Close(destination.write);
    if (fromFile) {
        WriteAll(stop.write, "", 1);
        Close(input.read);
        filling.join();
    }
    emptying.join();
    outcome.readError = sourceOutcome.readError;
    outcome.notArmour = sourceOutcome.notArmour;
    outcome.writeError = destinationOutcome.writeError;
    return outcome;
}
