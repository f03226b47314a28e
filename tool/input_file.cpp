#include "input_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "tool_messages.h"

namespace {

// A program that writes all of the tool's input before it reads the output
// would wait on the tool while the tool waits on it, once both pipes are
// full. Standard input's pipe takes a mebibyte, so such a program has that
// much room.
constexpr int kStandardInputPipeBytes = 1 << 20;

} // namespace

InputFile::~InputFile()
{
    if (ownsDescriptor_) close(descriptor_);
}

bool InputFile::Open(const char* name)
{
    if (std::strcmp(name, "-") == 0) {
        subject_ = "standard input";
        descriptor_ = STDIN_FILENO;
    } else {
        subject_ = name;
        descriptor_ = open(name, O_RDONLY | O_CLOEXEC | O_NOCTTY);
        if (descriptor_ < 0) {
            ReportSystemFailure(name);
            return false;
        }
        ownsDescriptor_ = true;
    }
    return TakeOpened();
}

bool InputFile::OpenFound(const char* name, const EntryIdentity& seen)
{
    subject_ = name;
    const FoundOpening opening = OpenFoundFile(name, seen, descriptor_);
    if (opening == FoundOpening::kReplaced) {
        ReportFailure("%s: replaced since its folder was read, not opened", name);
        return false;
    }
    if (opening == FoundOpening::kFailed) {
        ReportSystemFailure(name);
        return false;
    }
    ownsDescriptor_ = true;
    return TakeOpened();
}

bool InputFile::TakeOpened()
{
    if (fstat(descriptor_, &identity_) != 0) {
        ReportSystemFailure(subject_.c_str());
        return false;
    }
    if (!ownsDescriptor_ && S_ISFIFO(identity_.st_mode))
        fcntl(descriptor_, F_SETPIPE_SZ, kStandardInputPipeBytes);
    if (S_ISDIR(identity_.st_mode)) {
        ReportFailure("%s: is a directory", subject_.c_str());
        return false;
    }
    if (bytes_.Open(descriptor_)) return true;
    ReportSystemFailure(subject_.c_str());
    return false;
}
