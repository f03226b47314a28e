// The call writes an unnamed file (O_TMPFILE) in the destination's folder,
// which the commit puts in place: linked in at the name where there was no
// file; given the old file's metadata and renamed over it, in one step, under
// a name of its own that lasts only that rename; or, for an old file of
// several names, copied into it, so that every name shows the new contents.
// A host that dies in the middle of a call leaves nothing, and a reader sees
// the old contents or the new, never a part (but for a copy into a file of
// several names, which a reader may see under way).
//
// The name is walked once (name_walk.h) and every later step goes through
// the descriptor of the folder it ended in.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <memory>
#include <new>

#include "metadata_takeover.h"
#include "name_walk.h"
#include "platform.h"
#include "stream_buffers.h"
#include "write_out_seam.h"

namespace {

constexpr int kMostNameAttempts = 100;
// What a copy into an old file moves at a time where the kernel cannot copy
// between the two files itself.
constexpr std::size_t kCopyBytes = 64 * 1024;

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

// Closes file, keeping errno as the failure before it left it.
void CloseAfterFailure(int file)
{
    const int error = errno;
    close(file);
    errno = error;
}

enum class Temporary { Made, NotPossibleHere, Failed };

// An unnamed file in the folder, open for reading too (a copy into the old
// file reads it back). Where the file system has none, or the caller may not
// create files in the folder, the destination is written directly; any other
// failure (no descriptor, inode, space or memory left) passes and fails the
// call.
Temporary MakeUnnamedFile(int folder, mode_t mode, int& file)
{
    file = openat(folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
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

// A file can be renamed over only when it is of one name and not mounted
// over another (as containers mount some of /etc): nothing can be renamed
// over a mount, and replacing one name of several would part it from the
// others.
bool Renameable(int file, const struct stat& status)
{
    struct statx mount;
    return status.st_nlink == 1 && statx(file, "", AT_EMPTY_PATH, 0, &mount) == 0
        && (mount.stx_attributes & STATX_ATTR_MOUNT_ROOT) == 0;
}

// Written directly, the file is the one opened, emptied as "wb" empties it.
int Emptied(int file, const struct stat& status)
{
    if (!S_ISREG(status.st_mode) || ftruncate(file, 0) == 0) return file;
    CloseAfterFailure(file);
    return -1;
}

// A new file: 0666 under the umask or the folder's default list, as "wb"
// creates it.
int OpenNew(DestinationFile& destination)
{
    int file = -1;
    const Temporary made = MakeUnnamedFile(destination.folder, 0666, file);
    if (made == Temporary::Made) destination.placing = Placing::kLinkIn;
    if (made != Temporary::NotPossibleHere) return file;
    return openat(destination.folder, destination.name,
        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
}

// The unnamed file that stands for the regular file old until the commit,
// private until it has old's metadata; old is kept open for the commit.
int OpenStandIn(DestinationFile& destination, int old, const struct stat& status)
{
    int file = -1;
    const Temporary made = MakeUnnamedFile(destination.folder, 0600, file);
    if (made == Temporary::NotPossibleHere) return Emptied(old, status);
    if (made == Temporary::Failed) {
        CloseAfterFailure(old);
        return -1;
    }
    // An owner the caller cannot give the file leaves the old file to be
    // copied into, which keeps its owner. Whatever else the replacement
    // could not be given fails the call now rather than after the work.
    const bool renameable = Renameable(old, status);
    const bool tookOver = renameable && TakeOverMetadata(old, file);
    const bool ownerRefused = renameable && !tookOver && errno == EPERM
        && TakeOverOwner(status, file) == OwnerTakeOver::kNotPossible;
    if (renameable && !tookOver && !ownerRefused) {
        CloseAfterFailure(file);
        CloseAfterFailure(old);
        return -1;
    }
    destination.placing = tookOver ? Placing::kReplace : Placing::kCopyInto;
    destination.old = old;
    return file;
}

// The descriptor the stream writes: an unnamed file, or the destination
// itself where it must be written directly. -1, with errno, when the call
// must fail.
int OpenForWriting(DestinationFile& destination, bool kernelFollows)
{
    // What is there is looked at before it is opened: a FIFO that another
    // user put in a shared folder must not hold the call up until it has a
    // reader, only to be refused.
    const int follow = kernelFollows ? 0 : AT_SYMLINK_NOFOLLOW;
    struct stat folder, status;
    if (fstatat(destination.folder, destination.name, &status, follow) != 0)
        return errno == ENOENT && !kernelFollows ? OpenNew(destination) : -1;
    if (fstat(destination.folder, &folder) != 0 || !MayWriteExisting(folder, status)) return -1;
    const int old = openat(destination.folder, destination.name,
        O_WRONLY | O_NOCTTY | O_CLOEXEC | (kernelFollows ? 0 : O_NOFOLLOW));
    if (old < 0) return errno == ENOENT && !kernelFollows ? OpenNew(destination) : -1;
    // Another file may have taken the name since it was looked at.
    if (fstat(old, &status) != 0 || !MayWriteExisting(folder, status)) {
        CloseAfterFailure(old);
        return -1;
    }
    if (kernelFollows || !S_ISREG(status.st_mode)) return Emptied(old, status);
    return OpenStandIn(destination, old, status);
}

void Forget(DestinationFile& destination)
{
    if (destination.folder >= 0) close(destination.folder);
    if (destination.old >= 0) close(destination.old);
    destination = {};
}

// Starts writing the file out before it gets the name it will be renamed
// from. A rename over a file writes the new one out first (ext4's
// auto_da_alloc, and other file systems alike), which takes tens of
// milliseconds for a large file, and a kill then leaves the temporary's name;
// started before the name exists, the write-out leaves the rename only the
// rename. Nothing waits for the disk to finish: the file's own write-back
// errors so far are reported, and those still to come are the disk's
// business as for any file written.
bool StartWriteOut(int file)
{
    int error = 0;
    if (InjectedWriteOutFailure(error)) {
        errno = error;
        return false;
    }
    return sync_file_range(file, 0, 0, SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE) == 0;
}

// Puts file over the name through a name of its own that lasts only for the
// rename.
bool RenameOver(const DestinationFile& destination, const char* entry)
{
    char temporary[NAME_MAX + 1];
    for (int attempt = 0; attempt < kMostNameAttempts; ++attempt) {
        MakeTemporaryName(temporary, attempt);
        if (linkat(AT_FDCWD, entry, destination.folder, temporary, AT_SYMLINK_FOLLOW) != 0) {
            if (errno == EEXIST) continue;
            return false;
        }
        if (renameat(destination.folder, temporary, destination.folder, destination.name) == 0) return true;
        const int error = errno;
        // A temporary name that cannot be taken away again is the one thing
        // the call leaves behind; the call fails either way.
        unlinkat(destination.folder, temporary, 0);
        errno = error;
        return false;
    }
    errno = EEXIST;
    return false;
}

// A new file is linked straight to its name; where a file took that name
// meanwhile, or there was an old one, it is renamed over it. With
// keepExisting, a file that took the name meanwhile stays, and the link fails
// with EEXIST.
bool LinkIn(const DestinationFile& destination, int file, bool keepExisting)
{
    char entry[32];
    ProcessEntry(file, entry);
    if (destination.placing == Placing::kLinkIn) {
        if (linkat(AT_FDCWD, entry, destination.folder, destination.name, AT_SYMLINK_FOLLOW) == 0)
            return true;
        if (errno != EEXIST || keepExisting) return false;
    }
    return StartWriteOut(file) && RenameOver(destination, entry);
}

// Copies what was written into the old file over its contents: where the
// kernel can, inside it, or else through a buffer, which held file data and
// is wiped.
bool CopyInto(int from, int old)
{
    struct stat status;
    if (fstat(from, &status) != 0) return false;
    const off_t size = status.st_size;
    off_t in = 0, out = 0;
    while (in < size) {
        const ssize_t copied = copy_file_range(from, &in, old, &out, std::size_t(size - in), 0);
        if (copied > 0) continue;
        if (copied < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP))
            break;
        if (copied == 0) errno = EIO;
        return false;
    }
    if (in < size) {
        const std::unique_ptr<char[]> buffer(new (std::nothrow) char[kCopyBytes]);
        if (buffer == nullptr) {
            errno = ENOMEM;
            return false;
        }
        bool copied = true;
        while (copied && in < size) {
            const ssize_t read = pread(from, buffer.get(), kCopyBytes, in);
            copied = read > 0 && pwrite(old, buffer.get(), std::size_t(read), out) == read;
            if (read == 0) errno = EIO;
            in += read;
            out += read;
        }
        WipeSecret(buffer.get(), kCopyBytes);
        if (!copied) return false;
    }
    return ftruncate(old, size) == 0;
}

// The written bytes out of the stream and, for a replacement or a copy, in
// their place but for the name.
bool FinishWriting(DestinationFile& destination)
{
    const int file = fileno(destination.stream);
    if (std::fflush(destination.stream) != 0) return false;
    if (destination.placing == Placing::kReplace) return RestoreAfterWriting(destination.old, file);
    if (destination.placing != Placing::kCopyInto) return true;
    const int old = destination.old;
    destination.old = -1;
    if (CopyInto(file, old)) return close(old) == 0;
    CloseAfterFailure(old);
    return false;
}

} // namespace

bool OpenDestinationStream(const char* name, DestinationFile& destination)
{
    WalkedName walked;
    if (!WalkTo(name, MissingFolders::kFail, walked)) return false;
    destination.folder = walked.folder;
    std::strcpy(destination.name, walked.name);
    const int file = OpenForWriting(destination, walked.kernelFollows);
    std::FILE* stream = file >= 0 ? fdopen(file, "wb") : nullptr;
    if (stream == nullptr && file >= 0) CloseAfterFailure(file);
    // A stream that gets no buffer is closed, its descriptor with it.
    destination.stream = WithStreamBuffer(stream);
    if (destination.stream != nullptr) return true;
    const int error = errno;
    Forget(destination);
    errno = error;
    return false;
}

bool CommitDestination(DestinationFile& destination, bool keepExisting)
{
    const bool named = destination.placing == Placing::kLinkIn || destination.placing == Placing::kReplace;
    bool placed = FinishWriting(destination);
    // The file is closed, with what the file system says at the close,
    // before any name shows it; a descriptor of its own links it in.
    const int held = placed && named ? dup(fileno(destination.stream)) : -1;
    placed = placed && (!named || held >= 0);
    int error = errno;
    if (!CloseStream(destination.stream) && placed) {
        placed = false;
        error = errno;
    }
    if (placed && named) {
        placed = LinkIn(destination, held, keepExisting);
        error = errno;
    }
    if (held >= 0 && close(held) != 0 && placed) {
        placed = false;
        error = errno;
    }
    Forget(destination);
    errno = error;
    return placed;
}

void DiscardDestination(DestinationFile& destination)
{
    CloseStream(destination.stream);
    Forget(destination);
}
