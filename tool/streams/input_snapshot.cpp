#include "input_snapshot.h"

#include <cerrno>

#include "descriptors.h"
#include "host_system.h"
#include "input_file.h"
#include "secret_buffer.h"
#include "tool_messages.h"

namespace {

bool CopyAll(int from, int to, const std::string& input, std::uint64_t& size)
{
    char chunk[65536];
    bool copied = true;
    for (;;) {
        const std::ptrdiff_t count = ReadDescriptor(from, chunk, sizeof chunk);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) {
            ReportSystemFailure(input.c_str());
            copied = false;
        }
        if (count <= 0) break;
        if (WriteDescriptor(to, chunk, std::size_t(count)) != count) {
            ReportSystemFailure("copying the input");
            copied = false;
            break;
        }
        size += std::uint64_t(count);
    }
    WipeSecret(chunk, sizeof chunk);
    return copied;
}

} // namespace

InputSnapshot::~InputSnapshot()
{
    if (copy_ >= 0) CloseDescriptor(copy_);
}

bool InputSnapshot::Take(const char* input)
{
    InputFile file;
    if (!file.Open(input)) return false;
    subject_ = file.Subject();
    copy_ = OpenPrivateCopy();
    if (copy_ < 0) ReportSystemFailure("copying the input");
    if (copy_ < 0 || !CopyAll(file.Descriptor(), copy_, subject_, size_)) return false;
    if (!SealPrivateCopy(copy_)) {
        ReportSystemFailure("sealing the copy of the input");
        return false;
    }
    return true;
}

int InputSnapshot::Rewound() const
{
    RewindDescriptor(copy_);
    return copy_;
}
