// The temporary is renamed over the file it stands for, which replaces that
// file in one step: a reader sees the old contents or the new, never a part.
// Where the file system allows it, the temporary has no name until the commit
// (O_TMPFILE), so a host that dies in the middle of a call leaves nothing.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>

#include "file_names.h"
#include "platform.h"
#include "stream_buffers.h"

namespace {

// As many as the kernel follows in one name.
constexpr int kMostLinksFollowed = 40;
constexpr int kMostNameAttempts = 100;

// Opens, relative to base, the folder of path and copies its last component
// into leaf. False for a last component that names no file of its own ("",
// "." or "..") or that does not fit.
bool OpenFolderOf(int base, const char* path, int& folder, char (&leaf)[NAME_MAX + 1])
{
    const char* slash = std::strrchr(path, '/');
    const char* last = slash == nullptr ? path : slash + 1;
    if (*last == 0 || std::strcmp(last, ".") == 0 || std::strcmp(last, "..") == 0) return false;
    if (std::strlen(last) > NAME_MAX) return false;
    char folderPath[PATH_MAX] = ".";
    if (slash != nullptr) {
        const std::size_t length = slash == path ? 1 : std::size_t(slash - path);
        if (length >= sizeof folderPath) return false;
        std::memcpy(folderPath, path, length);
        folderPath[length] = 0;
    }
    folder = openat(base, folderPath, O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return false;
    std::strcpy(leaf, last);
    return true;
}

// Finds the file that name designates, following symbolic links to their
// end, which may be a file that does not exist yet.
bool LocateTarget(const char* name, DestinationFile& destination)
{
    if (!OpenFolderOf(AT_FDCWD, name, destination.folder, destination.name)) return false;
    for (int links = 0; links <= kMostLinksFollowed; ++links) {
        struct stat status;
        if (fstatat(destination.folder, destination.name, &status, AT_SYMLINK_NOFOLLOW) != 0
            || !S_ISLNK(status.st_mode))
            return true;
        char target[PATH_MAX];
        const ssize_t length = readlinkat(destination.folder, destination.name, target, sizeof target - 1);
        if (length <= 0) break;
        target[length] = 0;
        int next = -1;
        const bool found = OpenFolderOf(destination.folder, target, next, destination.name);
        close(destination.folder);
        destination.folder = next;
        if (!found) return false;
    }
    close(destination.folder);
    destination.folder = -1;
    return false;
}

// A link's text need not name the file that the link opens: an entry of
// /proc/self/fd reads "/memfd:x (deleted)", "/folder/name (deleted)" or
// "pipe:[4711]". The target found is what the name designates only when it is
// that same file, or when neither exists.
bool TargetIsWhatTheNameOpens(const char* name, const DestinationFile& destination)
{
    struct stat opened;
    struct stat target;
    if (stat(name, &opened) != 0)
        return errno == ENOENT
            && fstatat(destination.folder, destination.name, &target, AT_SYMLINK_NOFOLLOW) != 0
            && errno == ENOENT;
    return fstatat(destination.folder, destination.name, &target, AT_SYMLINK_NOFOLLOW) == 0
        && target.st_dev == opened.st_dev && target.st_ino == opened.st_ino;
}

enum class Placement { Create, Replace, Direct };

// A file is replaced only where "wb" could open it, so that the call refuses
// what it refused before: a file without write permission, a read-only file
// system. A file of several names is written directly: replacing one name
// would part it from the others. So is a file mounted over another (as
// containers mount some of /etc), which nothing can be renamed over.
Placement PlacementOf(const DestinationFile& destination, struct stat& status)
{
    if (fstatat(destination.folder, destination.name, &status, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? Placement::Create : Placement::Direct;
    struct statx mount;
    if (!S_ISREG(status.st_mode) || status.st_nlink != 1
        || statx(destination.folder, destination.name, AT_SYMLINK_NOFOLLOW, 0, &mount) != 0
        || (mount.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0)
        return Placement::Direct;
    const int file = openat(destination.folder, destination.name, O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (file < 0) return Placement::Direct;
    close(file);
    return Placement::Replace;
}

// A name beside the file that nothing else uses: attempt tells the tries of
// one call apart, the process and the clock the calls.
void MakeTemporaryName(char (&name)[NAME_MAX + 1], int attempt)
{
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    std::uint64_t mixed = std::uint64_t(now.tv_nsec) ^ (std::uint64_t(getpid()) << 20)
        ^ (std::uint64_t(now.tv_sec) << 40) ^ std::uint64_t(attempt) * 0x9e3779b97f4a7c15u;
    std::strcpy(name, ".corvanel-");
    char* digit = name + std::strlen(name);
    for (int i = 0; i < 12; ++i, mixed >>= 5) *digit++ = "abcdefghijklmnopqrstuvwxyz012345"[mixed & 31];
    *digit = 0;
}

// Gives the temporary a fresh name, by creating it under one (make is openat
// or linkat), until a name is free.
template <typename Make> bool WithFreshName(DestinationFile& destination, Make&& make)
{
    for (int attempt = 0; attempt < kMostNameAttempts; ++attempt) {
        MakeTemporaryName(destination.temporary, attempt);
        if (make(destination.temporary)) return true;
        if (errno != EEXIST) break;
    }
    destination.temporary[0] = 0;
    return false;
}

// The unnamed file's entry under /proc, through which it gets its name.
void ProcessEntry(int file, char (&entry)[32])
{
    std::snprintf(entry, sizeof entry, "/proc/self/fd/%d", file);
}

int CreateTemporary(DestinationFile& destination, mode_t mode)
{
    int file = openat(destination.folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (file >= 0) {
        // Without /proc the unnamed file could never be named.
        char entry[32];
        ProcessEntry(file, entry);
        if (access(entry, F_OK) == 0) {
            destination.unnamed = true;
            return file;
        }
        close(file);
    }
    WithFreshName(destination, [&](const char* name) {
        file = openat(destination.folder, name, O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, mode);
        return file >= 0;
    });
    return destination.temporary[0] != 0 ? file : -1;
}

// The replacement is owned as the file was and has its mode. Where the owner
// cannot be kept, the file is not replaced but written directly.
bool TakeOverPermissions(int file, const struct stat& old)
{
    struct stat created;
    if (fstat(file, &created) != 0) return false;
    if ((created.st_uid != old.st_uid || created.st_gid != old.st_gid)
        && fchown(file, old.st_uid, old.st_gid) != 0)
        return false;
    return fchmod(file, old.st_mode & 07777) == 0;
}

void ForgetTemporary(DestinationFile& destination)
{
    if (destination.temporary[0] != 0) unlinkat(destination.folder, destination.temporary, 0);
    if (destination.folder >= 0) close(destination.folder);
    destination = {};
}

bool OpenTemporary(const char* name, DestinationFile& destination)
{
    if (!LocateTarget(name, destination)) return false;
    struct stat old;
    const Placement placement
        = TargetIsWhatTheNameOpens(name, destination) ? PlacementOf(destination, old) : Placement::Direct;
    if (placement == Placement::Direct) {
        ForgetTemporary(destination);
        return false;
    }
    // Created private; a replacement is given the old file's mode once it is
    // its owner's, a new file the mode "wb" would give it.
    const int file = CreateTemporary(destination, placement == Placement::Replace ? 0600 : 0666);
    std::FILE* stream = nullptr;
    if (file >= 0 && (placement == Placement::Create || TakeOverPermissions(file, old)))
        stream = fdopen(file, "wb");
    if (stream == nullptr && file >= 0) close(file);
    // A stream that gets no buffer is closed, its descriptor with it.
    destination.stream = WithStreamBuffer(stream);
    if (destination.stream != nullptr) return true;
    ForgetTemporary(destination);
    return false;
}

bool NameUnnamedTemporary(DestinationFile& destination)
{
    char entry[32];
    ProcessEntry(fileno(destination.stream), entry);
    return WithFreshName(destination, [&](const char* name) {
        return linkat(AT_FDCWD, entry, destination.folder, name, AT_SYMLINK_FOLLOW) == 0;
    });
}

// Where the file system cannot rename without replacing, the caller's look
// before the open is all that keeps an existing file.
bool PutInPlace(const DestinationFile& destination, bool keepExisting)
{
    if (keepExisting) {
        if (renameat2(destination.folder, destination.temporary, destination.folder, destination.name,
                RENAME_NOREPLACE)
            == 0)
            return true;
        if (errno != EINVAL && errno != ENOSYS) return false;
    }
    return renameat(destination.folder, destination.temporary, destination.folder, destination.name) == 0;
}

} // namespace

bool OpenDestinationStream(const wchar_t* name, DestinationFile& destination)
{
    char bytes[kNameBytes];
    NarrowName(name, bytes);
    if (OpenTemporary(bytes, destination)) return true;
    destination.stream = OpenStreamForWriting(name);
    return destination.stream != nullptr;
}

bool CommitDestination(DestinationFile& destination, bool keepExisting)
{
    bool written = std::fflush(destination.stream) == 0;
    if (written && destination.unnamed) written = NameUnnamedTemporary(destination);
    written = CloseStream(destination.stream) && written;
    if (written && destination.temporary[0] != 0) written = PutInPlace(destination, keepExisting);
    if (written) destination.temporary[0] = 0;
    const int error = errno;
    ForgetTemporary(destination);
    errno = error;
    return written;
}

void DiscardDestination(DestinationFile& destination)
{
    CloseStream(destination.stream);
    ForgetTemporary(destination);
}
