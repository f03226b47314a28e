// The call writes an unnamed file (O_TMPFILE) in the destination's folder,
// which the commit links in: straight to the name where there was no file,
// or under a name of its own that lasts one rename over the old file, which
// replaces it in one step. A host that dies in the middle of a call leaves
// nothing, and a reader sees the old contents or the new, never a part.
//
// A name is walked once, component by component, and every later step goes
// through the descriptor of the folder it ended in, never through a name
// that could be swapped meanwhile. Links are followed only where the kernel's
// rule for shared folders (fs.protected_symlinks) lets this caller follow
// them, whether or not the running kernel enforces it: another user's link in
// a sticky folder that everyone may write must not make a privileged caller
// write where that user chose.
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <memory>
#include <new>

#include "file_names.h"
#include "platform.h"
#include "stream_buffers.h"

namespace {

// As many as the kernel follows in one name.
constexpr int kMostLinksFollowed = 40;
constexpr int kMostNameAttempts = 100;
// The kernel's bounds on one file's list of attribute names and on a value.
constexpr std::size_t kAttributeListBytes = 65536;
constexpr std::size_t kAttributeValueBytes = 65536;

// In a folder that is sticky and that everyone may write, a link is followed
// only when it is the caller's own or the folder's owner's.
bool MayFollow(int folder, const struct stat& link)
{
    struct stat status;
    if (fstat(folder, &status) != 0) return false;
    const bool shared = (status.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
    return !shared || link.st_uid == geteuid() || link.st_uid == status.st_uid;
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

bool Arrive(int folder, const char* name, DestinationFile& destination)
{
    destination.folder = folder;
    std::strcpy(destination.name, name);
    return true;
}

// Walks name to the folder that holds the file it designates, which may not
// exist yet, following the links the caller may follow, and leaves that
// folder open in destination.folder and the file's name there in
// destination.name. kernelFollows tells that the name is such an entry of
// /proc. False for a name that ends in a folder or in a link not followed.
bool WalkTo(const char* name, DestinationFile& destination, bool& kernelFollows)
{
    char path[2 * PATH_MAX];
    const std::size_t length = std::strlen(name);
    if (length == 0 || length >= PATH_MAX) return false;
    std::memcpy(path, name, length + 1);
    int folder = open(path[0] == '/' ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    const char* rest = path;
    int links = 0;
    while (folder >= 0) {
        while (*rest == '/') ++rest;
        const char* end = std::strchr(rest, '/');
        if (end == nullptr) end = rest + std::strlen(rest);
        const std::size_t size = std::size_t(end - rest);
        if (size == 0 || size > NAME_MAX) break;
        char component[NAME_MAX + 1];
        std::memcpy(component, rest, size);
        component[size] = 0;
        const bool last = *end == 0;
        // A folder on the way is opened as one, which mounts an automount
        // point there; a link is opened as itself.
        int entry = last ? -1 : openat(folder, component, O_PATH | O_NOFOLLOW | O_DIRECTORY | O_CLOEXEC);
        if (entry < 0) entry = openat(folder, component, O_PATH | O_NOFOLLOW | O_CLOEXEC);
        struct stat status;
        if (entry < 0 || fstat(entry, &status) != 0) {
            const bool missing = entry < 0 && errno == ENOENT;
            if (entry >= 0) close(entry);
            if (!last || !missing) break;
            return Arrive(folder, component, destination);
        }
        if (S_ISLNK(status.st_mode) && !(last && IsProcessFileSystem(folder))) {
            const bool followed
                = ++links <= kMostLinksFollowed && MayFollow(folder, status) && Splice(entry, end, path);
            close(entry);
            if (!followed) break;
            rest = path;
            if (*rest == '/') {
                close(folder);
                folder = open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
            }
            continue;
        }
        if (last) {
            close(entry);
            kernelFollows = S_ISLNK(status.st_mode);
            return Arrive(folder, component, destination);
        }
        // A folder on the way; anything else fails the next step.
        close(folder);
        folder = entry;
        rest = end;
    }
    if (folder >= 0) close(folder);
    return false;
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

// The unnamed file's entry under /proc, through which it gets its name.
void ProcessEntry(int file, char (&entry)[32])
{
    std::snprintf(entry, sizeof entry, "/proc/self/fd/%d", file);
}

enum class Temporary { Made, NotPossibleHere, Failed };

// An unnamed file in the folder. Where the file system has none, or the
// caller may not create files in the folder, the destination is written
// directly; any other failure (no descriptor, inode, space or memory left)
// passes and fails the call.
Temporary MakeUnnamedFile(int folder, mode_t mode, int& file)
{
    file = openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (file < 0) {
        const bool notPossible = errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL || errno == EACCES
            || errno == EPERM || errno == EROFS;
        return notPossible ? Temporary::NotPossibleHere : Temporary::Failed;
    }
    // Without /proc the unnamed file could never be named.
    char entry[32];
    ProcessEntry(file, entry);
    if (access(entry, F_OK) == 0) return Temporary::Made;
    close(file);
    file = -1;
    return Temporary::NotPossibleHere;
}

bool Listed(const char* names, std::size_t size, const char* name)
{
    for (const char* at = names; at < names + size; at += std::strlen(at) + 1)
        if (std::strcmp(at, name) == 0) return true;
    return false;
}

} // namespace

// The temporary gets exactly the old file's extended attributes, its access
// control list among them: those the folder's default list gave it at its
// creation and the old file lacks are taken away again.
bool CopyAttributes(int old, int temporary)
{
    const std::unique_ptr<char[]> room(
        new (std::nothrow) char[2 * kAttributeListBytes + kAttributeValueBytes]);
    if (room == nullptr) {
        errno = ENOMEM;
        return false;
    }
    char* const oldNames = room.get();
    char* const ownNames = oldNames + kAttributeListBytes;
    char* const value = ownNames + kAttributeListBytes;
    ssize_t oldSize = flistxattr(old, oldNames, kAttributeListBytes);
    if (oldSize < 0 && errno == ENOTSUP) oldSize = 0;
    ssize_t ownSize = flistxattr(temporary, ownNames, kAttributeListBytes);
    if (ownSize < 0 && errno == ENOTSUP) ownSize = 0;
    if (oldSize < 0 || ownSize < 0) return false;
    for (const char* name = oldNames; name < oldNames + oldSize; name += std::strlen(name) + 1) {
        const ssize_t size = fgetxattr(old, name, value, kAttributeValueBytes);
        if (size < 0 || fsetxattr(temporary, name, value, std::size_t(size), 0) != 0) return false;
    }
    for (const char* name = ownNames; name < ownNames + ownSize; name += std::strlen(name) + 1)
        if (!Listed(oldNames, std::size_t(oldSize), name) && fremovexattr(temporary, name) != 0) return false;
    return true;
}

namespace {

enum class TakeOver { Done, OwnerNotPossible, Failed };

// The replacement is owned as the old file was, then given its attributes
// (a change of owner clears some) and last its mode (which the change of
// owner may have stripped of set-id bits). An owner the caller cannot give
// the file leaves it to be written directly, which keeps the old owner.
TakeOver TakeOverPermissions(int old, const struct stat& status, int temporary)
{
    struct stat created;
    if (fstat(temporary, &created) != 0) return TakeOver::Failed;
    if ((created.st_uid != status.st_uid || created.st_gid != status.st_gid)
        && fchown(temporary, status.st_uid, status.st_gid) != 0)
        return errno == EPERM ? TakeOver::OwnerNotPossible : TakeOver::Failed;
    if (!CopyAttributes(old, temporary) || fchmod(temporary, status.st_mode & 07777) != 0)
        return TakeOver::Failed;
    return TakeOver::Done;
}

// A file is replaced only when it is a regular file of one name and not
// mounted over another (as containers mount some of /etc): nothing can be
// renamed over a mount, and replacing one name of several would part it from
// the others.
bool Replaceable(int file, const struct stat& status)
{
    struct statx mount;
    return S_ISREG(status.st_mode) && status.st_nlink == 1 && statx(file, "", AT_EMPTY_PATH, 0, &mount) == 0
        && (mount.stx_attributes & STATX_ATTR_MOUNT_ROOT) == 0;
}

// Written directly, the file is the one opened, emptied as "wb" empties it.
int Emptied(int file, const struct stat& status)
{
    if (!S_ISREG(status.st_mode) || ftruncate(file, 0) == 0) return file;
    close(file);
    return -1;
}

// The descriptor the stream writes: an unnamed file, or the destination
// itself where it must be written directly. -1 when the call must fail.
int OpenForWriting(DestinationFile& destination, bool kernelFollows)
{
    const int follow = kernelFollows ? 0 : O_NOFOLLOW;
    const int old = openat(destination.folder, destination.name, O_WRONLY | O_NOCTTY | O_CLOEXEC | follow);
    struct stat status;
    if (old < 0 && errno == ENOENT && !kernelFollows) {
        // A new file: 0666 under the umask or the folder's default list, as
        // "wb" creates it.
        int file = -1;
        const Temporary made = MakeUnnamedFile(destination.folder, 0666, file);
        destination.unnamed = made == Temporary::Made;
        if (made != Temporary::NotPossibleHere) return file;
        return openat(destination.folder, destination.name,
            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
    }
    if (old < 0) return -1;
    if (fstat(old, &status) != 0) {
        close(old);
        return -1;
    }
    if (kernelFollows || !Replaceable(old, status)) return Emptied(old, status);
    // Private until it has the old file's owner and attributes.
    int file = -1;
    const Temporary made = MakeUnnamedFile(destination.folder, 0600, file);
    if (made == Temporary::NotPossibleHere) return Emptied(old, status);
    const TakeOver takeOver
        = made == Temporary::Made ? TakeOverPermissions(old, status, file) : TakeOver::Failed;
    if (takeOver == TakeOver::Done) {
        close(old);
        destination.unnamed = destination.replaces = true;
        return file;
    }
    if (file >= 0) close(file);
    if (takeOver == TakeOver::OwnerNotPossible) return Emptied(old, status);
    close(old);
    return -1;
}

void Forget(DestinationFile& destination)
{
    if (destination.folder >= 0) close(destination.folder);
    destination = {};
}

// A new file is linked straight to its name; where a file took that name
// meanwhile, or there was an old one, the unnamed file is linked under a name
// of its own that lasts only for the rename over it. With keepExisting, a
// file that took the name meanwhile stays, and the link fails with EEXIST.
bool LinkIn(const DestinationFile& destination, bool keepExisting)
{
    char entry[32];
    ProcessEntry(fileno(destination.stream), entry);
    if (!destination.replaces) {
        if (linkat(AT_FDCWD, entry, destination.folder, destination.name, AT_SYMLINK_FOLLOW) == 0)
            return true;
        if (errno != EEXIST || keepExisting) return false;
    }
    // A rename over a file first writes the new one out (ext4's
    // auto_da_alloc, and other file systems alike), which takes tens of
    // milliseconds for a large file, and a kill then leaves the temporary's
    // name. Written out before the name exists, the file leaves the rename
    // only the rename.
    sync_file_range(fileno(destination.stream), 0, 0,
        SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
    char temporary[NAME_MAX + 1];
    for (int attempt = 0; attempt < kMostNameAttempts; ++attempt) {
        MakeTemporaryName(temporary, attempt);
        if (linkat(AT_FDCWD, entry, destination.folder, temporary, AT_SYMLINK_FOLLOW) != 0) {
            if (errno == EEXIST) continue;
            return false;
        }
        if (renameat(destination.folder, temporary, destination.folder, destination.name) == 0) return true;
        unlinkat(destination.folder, temporary, 0);
        return false;
    }
    return false;
}

} // namespace

bool OpenDestinationStream(const wchar_t* name, DestinationFile& destination)
{
    char bytes[kNameBytes];
    NarrowName(name, bytes);
    bool kernelFollows = false;
    if (!WalkTo(bytes, destination, kernelFollows)) return false;
    const int file = OpenForWriting(destination, kernelFollows);
    std::FILE* stream = file >= 0 ? fdopen(file, "wb") : nullptr;
    if (stream == nullptr && file >= 0) close(file);
    // A stream that gets no buffer is closed, its descriptor with it.
    destination.stream = WithStreamBuffer(stream);
    if (destination.stream != nullptr) return true;
    Forget(destination);
    return false;
}

bool CommitDestination(DestinationFile& destination, bool keepExisting)
{
    bool written = std::fflush(destination.stream) == 0;
    if (written && destination.unnamed) written = LinkIn(destination, keepExisting);
    written = CloseStream(destination.stream) && written;
    const int error = errno;
    Forget(destination);
    errno = error;
    return written;
}

void DiscardDestination(DestinationFile& destination)
{
    CloseStream(destination.stream);
    Forget(destination);
}
