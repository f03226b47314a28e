#include "migration_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "metadata_takeover.h"

namespace {

void Describe(const struct stat& status, FileState& state)
{
    state.volume = std::uint64_t(status.st_dev);
    state.file = std::uint64_t(status.st_ino);
    state.size = std::uint64_t(status.st_size);
    state.accessed[0] = status.st_atim.tv_sec;
    state.accessed[1] = status.st_atim.tv_nsec;
    state.modified[0] = status.st_mtim.tv_sec;
    state.modified[1] = status.st_mtim.tv_nsec;
    state.changed[0] = status.st_ctim.tv_sec;
    state.changed[1] = status.st_ctim.tv_nsec;
}

// The folder that holds path, as a name to open, and path's last name.
std::pair<std::string, std::string> FolderAndName(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {".", path};
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

// Where an extended attribute cannot be given: the caller may not (another
// user's namespace) or the file system holds none.
bool AttributesNotPossible(int error)
{
    return error == EPERM || error == EACCES || error == ENOTSUP;
}

} // namespace

bool StateOf(int descriptor, FileState& state)
{
    struct stat status { };
    if (fstat(descriptor, &status) != 0) return false;
    Describe(status, state);
    return true;
}

bool SameState(const FileState& one, const FileState& other)
{
    return one.volume == other.volume && one.file == other.file && one.size == other.size
        && one.modified[0] == other.modified[0] && one.modified[1] == other.modified[1]
        && one.changed[0] == other.changed[0] && one.changed[1] == other.changed[1];
}

int OpenToReadBack(int written)
{
    // Through its entry under /proc: the file may have no name yet.
    const std::string entry = "/proc/self/fd/" + std::to_string(written);
    return open(entry.c_str(), O_RDONLY | O_CLOEXEC);
}

void CloseReadBack(int reading)
{
    close(reading);
}

bool SyncFile(int descriptor)
{
    return fsync(descriptor) == 0;
}

bool SyncFolderOf(const std::string& path)
{
    const int folder = open(FolderAndName(path).first.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return false;
    const bool synced = fsync(folder) == 0;
    const int error = errno;
    close(folder);
    errno = error;
    return synced;
}

bool TakeOverOldFilesMetadata(int old, const FileState& opened, int file, std::string& notKept)
{
    struct stat status { };
    if (fstat(old, &status) != 0) return false;
    const OwnerTakeOver owner = TakeOverOwner(status, file);
    if (owner == OwnerTakeOver::kFailed) return false;
    if (owner == OwnerTakeOver::kNotPossible) {
        // Another owner than the old file's: its mode without set-id bits,
        // as cp -a gives it, and none of its attributes, which are the
        // owner's to give.
        struct stat own { };
        if (fstat(file, &own) != 0 || fchmod(file, status.st_mode & 01777) != 0) return false;
        notKept = own.st_uid != status.st_uid ? "owner" : "group";
        notKept += " and extended attributes";
    } else if (!TakeOverMetadata(old, file)) {
        if (!AttributesNotPossible(errno)) return false;
        // Never more open than the old file, whatever stopped the rest.
        if (fchmod(file, status.st_mode & 07777) != 0) return false;
        notKept = "extended attributes or set-id bits";
    }
    // Nanoseconds, below a billion, fit the field's long on every width.
    const timespec times[2]
        = {{opened.accessed[0], long(opened.accessed[1])}, {opened.modified[0], long(opened.modified[1])}};
    return futimens(file, times) == 0;
}

bool NamesSymbolicLink(const std::string& path, bool& link)
{
    struct stat status { };
    if (lstat(path.c_str(), &status) != 0) return false;
    link = S_ISLNK(status.st_mode);
    return true;
}

Removal RemoveIfUnchanged(const std::string& path, const FileState& read)
{
    const auto [folderName, name] = FolderAndName(path);
    const int folder = open(folderName.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return Removal::kFailed;
    struct stat named { };
    Removal removal = Removal::kFailed;
    if (fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0) {
        FileState state;
        Describe(named, state);
        if (S_ISLNK(named.st_mode))
            removal = Removal::kSymbolicLink;
        else if (!SameState(state, read))
            removal = Removal::kChanged;
        else if (unlinkat(folder, name.c_str(), 0) == 0)
            removal = Removal::kRemoved;
    }
    const int error = errno;
    close(folder);
    errno = error;
    return removal;
}
