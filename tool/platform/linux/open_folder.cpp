#include "open_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

const char kPathSeparators[] = "/";

bool IsFolder(const char* path)
{
    struct stat named { };
    return stat(path, &named) == 0 && S_ISDIR(named.st_mode);
}

bool MakeFolder(const char* path)
{
    return mkdir(path, 0777) == 0;
}

OpenFolder::~OpenFolder()
{
    if (descriptor_ >= 0) close(descriptor_);
}

bool OpenFolder::Open(const char* path)
{
    descriptor_ = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return descriptor_ >= 0;
}

bool OpenFolder::OpenBelow(const OpenFolder& parent, const std::string& name)
{
    descriptor_ = openat(parent.descriptor_, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    return descriptor_ >= 0;
}

bool OpenFolder::Names(std::vector<std::string>& names) const
{
    const int reading = dup(descriptor_);
    DIR* folder = reading < 0 ? nullptr : fdopendir(reading);
    if (folder == nullptr) {
        const int error = errno;
        if (reading >= 0) close(reading);
        errno = error;
        return false;
    }
    errno = 0;
    while (const dirent* entry = readdir(folder)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    const int error = errno;
    closedir(folder);
    errno = error;
    std::sort(names.begin(), names.end());
    return error == 0;
}

bool OpenFolder::KindOf(const std::string& name, EntryKind& kind) const
{
    struct stat entry { };
    if (fstatat(descriptor_, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) return false;
    if (S_ISLNK(entry.st_mode))
        kind = EntryKind::kSymbolicLink;
    else if (S_ISREG(entry.st_mode))
        kind = EntryKind::kRegularFile;
    else if (S_ISDIR(entry.st_mode))
        kind = EntryKind::kFolder;
    else
        kind = EntryKind::kOther;
    return true;
}
