#include "input_snapshot.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>

#include "secret_buffer.h"
#include "tool_messages.h"

namespace {

bool CopyAll(int from, int to, const char* input, std::uint64_t& size)
{
    char chunk[65536];
    bool copied = true;
    for (;;) {
        const ssize_t count = read(from, chunk, sizeof chunk);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) {
            ReportSystemFailure(input);
            copied = false;
        }
        if (count <= 0) break;
        if (write(to, chunk, std::size_t(count)) != count) {
            ReportSystemFailure("copying the input");
            copied = false;
            break;
        }
        size += std::uint64_t(count);
    }
    WipeBytes(chunk, sizeof chunk);
    return copied;
}

} // namespace

InputSnapshot::~InputSnapshot()
{
    if (copy_ >= 0) close(copy_);
}

bool InputSnapshot::Take(const char* input)
{
    const int file = open(input, O_RDONLY | O_CLOEXEC);
    if (file < 0) {
        ReportSystemFailure(input);
        return false;
    }
    copy_ = memfd_create("corvanel-input", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (copy_ < 0) ReportSystemFailure("copying the input");
    const bool copied = copy_ >= 0 && CopyAll(file, copy_, input, size_);
    close(file);
    if (!copied) return false;
    if (fcntl(copy_, F_ADD_SEALS, F_SEAL_GROW | F_SEAL_SHRINK | F_SEAL_WRITE | F_SEAL_SEAL) != 0) {
        ReportSystemFailure("sealing the copy of the input");
        return false;
    }
    name_ = "/proc/self/fd/" + std::to_string(copy_);
    return true;
}
