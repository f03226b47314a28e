#include "input_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "tool_messages.h"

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
    if (fstat(descriptor_, &identity_) != 0) {
        ReportSystemFailure(subject_.c_str());
        return false;
    }
    if (!S_ISDIR(identity_.st_mode)) return true;
    ReportFailure("%s: is a directory", subject_.c_str());
    return false;
}
