#include "input_file.h"

#include <cerrno>
#include <cstring>

#include "descriptors.h"
#include "tool_messages.h"

InputFile::~InputFile()
{
    if (ownsDescriptor_) CloseDescriptor(descriptor_);
}

bool InputFile::Open(const char* name, bool walkable)
{
    if (std::strcmp(name, "-") == 0) {
        subject_ = "standard input";
        descriptor_ = kStandardInput;
    } else {
        subject_ = name;
        descriptor_ = OpenToRead(name);
        // Windows refuses to open a folder at all, where Linux opens it.
        if (descriptor_ < 0 && errno == EISDIR) return ReportFolder(walkable);
        if (descriptor_ < 0) {
            ReportSystemFailure(name);
            return false;
        }
        ownsDescriptor_ = true;
    }
    return TakeOpened(walkable);
}

bool InputFile::OpenFound(const char* name, const FileIdentity& seen)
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
    return TakeOpened(false);
}

bool InputFile::ReportFolder(bool walkable) const
{
    ReportFailure("%s: is a directory%s", subject_.c_str(),
        walkable ? " (-r --suffix SUFFIX takes the files under it)" : "");
    return false;
}

bool InputFile::TakeOpened(bool walkable)
{
    if (!IdentityOf(descriptor_, identity_)) {
        ReportSystemFailure(subject_.c_str());
        return false;
    }
    if (identity_.folder) return ReportFolder(walkable);
    if (bytes_.Open(descriptor_)) return true;
    ReportSystemFailure(subject_.c_str());
    return false;
}
