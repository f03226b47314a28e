#include "open_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "name_walk.h"

const char kPathSeparators[] = "/";

bool IsFolder(const char* path)
{
    struct stat named { };
    return stat(path, &named) == 0 && S_ISDIR(named.st_mode);
}

bool MakeFoldersTo(const char* path)
{
    WalkedName walked;
    if (!WalkTo(path, MissingFolders::kMake, walked)) return false;
    close(walked.folder);
    return true;
}

FoundOpening OpenFoundFile(const char* path, const FileIdentity& seen, int& descriptor)
{
    // The folders on the way may have been swapped too: what decides is that
    // the file opened is the one seen, however it was reached.
    const int opened = open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (opened < 0) return errno == ELOOP ? FoundOpening::kReplaced : FoundOpening::kFailed;
    FileIdentity found;
    if (!IdentityOf(opened, found)) {
        const int error = errno;
        close(opened);
        errno = error;
        return FoundOpening::kFailed;
    }
    if (!found.regular || !SameFile(found, seen)) {
        close(opened);
        return FoundOpening::kReplaced;
    }
    // Only a FIFO would have waited; the file's reads block as any file's do.
    const int flags = fcntl(opened, F_GETFL);
    if (flags < 0 || fcntl(opened, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int error = errno;
        close(opened);
        errno = error;
        return FoundOpening::kFailed;
    }
    descriptor = opened;
    return FoundOpening::kOpened;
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

bool OpenFolder::KindOf(const std::string& name, EntryKind& kind, FileIdentity& identity) const
{
    struct stat entry { };
    if (fstatat(descriptor_, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) return false;
    identity.volume = entry.st_dev;
    identity.file = entry.st_ino;
    identity.regular = S_ISREG(entry.st_mode);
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
