// See name_walk.h. A missing folder is made with mkdirat in the folder the
// walk has open and then walked like any other, so a link that another user
// puts at its name meanwhile meets the same rule as one that was there.
#include "name_walk.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

namespace {

// As many as the kernel follows in one name.
constexpr int kMostLinksFollowed = 40;

bool Fail(int folder, int error)
{
    if (folder >= 0) close(folder);
    errno = error;
    return false;
}

// The caller's own entry, or one of the folder's owner, whom the folder's
// sharers must trust anyway.
bool OwnedByCallerOrFolderOwner(const struct stat& folder, const struct stat& entry)
{
    return entry.st_uid == geteuid() || entry.st_uid == folder.st_uid;
}

// A link is followed only when it is the caller's or the folder owner's in a
// folder that is sticky and that everyone may write (fs.protected_symlinks).
bool MayFollow(int folder, const struct stat& link)
{
    struct stat status;
    if (fstat(folder, &status) != 0) return false;
    const bool shared = (status.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
    return !shared || OwnedByCallerOrFolderOwner(status, link);
}

// An entry of /proc/self/fd is a link whose text ("/memfd:x (deleted)",
// "pipe:[4711]") need not name the file it opens: only the kernel follows it.
bool IsProcessFileSystem(int folder)
{
    struct statfs status;
    return fstatfs(folder, &status) == 0 && status.f_type == PROC_SUPER_MAGIC;
}

// Puts the text of link in front of rest, which path holds from its start.
bool Splice(int link, const char* rest, char (&path)[2 * PATH_MAX])
{
    char spliced[2 * PATH_MAX];
    const ssize_t length = readlinkat(link, "", spliced, PATH_MAX);
    const std::size_t restLength = std::strlen(rest);
    if (length <= 0 || length >= PATH_MAX || std::size_t(length) + restLength >= sizeof spliced) return false;
    std::memcpy(spliced + length, rest, restLength + 1);
    std::memcpy(path, spliced, std::size_t(length) + restLength + 1);
    return true;
}

// The entry component of folder opened as itself, a folder on the way opened
// as one (which mounts an automount point there). With kMake, a folder
// missing on the way is made first; one that another call made meanwhile is
// as good.
int OpenEntry(int folder, const char* component, bool last, MissingFolders missing)
{
    if (last) return openat(folder, component, O_PATH | O_NOFOLLOW | O_CLOEXEC);
    int entry = openat(folder, component, O_PATH | O_NOFOLLOW | O_DIRECTORY | O_CLOEXEC);
    if (entry < 0 && errno == ENOENT && missing == MissingFolders::kMake
        && (mkdirat(folder, component, 0777) == 0 || errno == EEXIST))
        entry = openat(folder, component, O_PATH | O_NOFOLLOW | O_DIRECTORY | O_CLOEXEC);
    if (entry < 0 && (errno == ENOTDIR || errno == ELOOP))
        entry = openat(folder, component, O_PATH | O_NOFOLLOW | O_CLOEXEC);
    return entry;
}

bool Arrive(int folder, const char* name, bool kernelFollows, WalkedName& walked)
{
    walked.folder = folder;
    std::strcpy(walked.name, name);
    walked.kernelFollows = kernelFollows;
    return true;
}

} // namespace

bool WalkTo(const char* name, MissingFolders missing, WalkedName& walked)
{
    char path[2 * PATH_MAX];
    const std::size_t length = std::strlen(name);
    if (length == 0) return Fail(-1, ENOENT);
    if (length >= PATH_MAX) return Fail(-1, ENAMETOOLONG);
    std::memcpy(path, name, length + 1);
    int folder = open(path[0] == '/' ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return false;
    const char* rest = path;
    int links = 0;
    for (;;) {
        while (*rest == '/') ++rest;
        const char* end = std::strchr(rest, '/');
        if (end == nullptr) end = rest + std::strlen(rest);
        const std::size_t size = std::size_t(end - rest);
        // A name that ends in "/" designates a folder, never a file to write.
        if (size == 0) return Fail(folder, EISDIR);
        if (size > NAME_MAX) return Fail(folder, ENAMETOOLONG);
        char component[NAME_MAX + 1];
        std::memcpy(component, rest, size);
        component[size] = 0;
        const bool last = *end == 0;
        const int entry = OpenEntry(folder, component, last, missing);
        struct stat status;
        if (entry < 0 || fstat(entry, &status) != 0) {
            const int error = errno;
            if (entry >= 0) close(entry);
            if (last && entry < 0 && error == ENOENT) return Arrive(folder, component, false, walked);
            return Fail(folder, error);
        }
        if (S_ISLNK(status.st_mode) && !(last && IsProcessFileSystem(folder))) {
            const bool mayFollow = MayFollow(folder, status);
            const bool followed = ++links <= kMostLinksFollowed && mayFollow && Splice(entry, end, path);
            close(entry);
            if (!followed)
                return Fail(folder, !mayFollow ? EACCES : links > kMostLinksFollowed ? ELOOP : EINVAL);
            rest = path;
            if (*rest == '/') {
                close(folder);
                folder = open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
                if (folder < 0) return false;
            }
            continue;
        }
        if (last) {
            close(entry);
            return Arrive(folder, component, S_ISLNK(status.st_mode), walked);
        }
        close(folder);
        if (!S_ISDIR(status.st_mode)) return Fail(entry, ENOTDIR);
        folder = entry;
        rest = end;
    }
}

bool MayWriteExisting(const struct stat& folder, const struct stat& file)
{
    const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & (S_IWOTH | S_IWGRP)) != 0;
    const bool planted = S_ISREG(file.st_mode) || S_ISFIFO(file.st_mode);
    if (!shared || !planted || (OwnedByCallerOrFolderOwner(folder, file) && file.st_nlink == 1)) return true;
    errno = EACCES;
    return false;
}
