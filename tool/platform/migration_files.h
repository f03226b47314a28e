// What migrate asks of the file system to put an age file beside an old file
// and take the old one away without losing either: one implementation per
// platform in platform/.
#pragma once

#include <cstdint>
#include <string>

// What tells that a file is still the one that was read, unchanged: which
// file it is, its size, and its times of modification and of change (which
// any write, truncation, change of mode or owner, or new name moves). The
// access time is kept only to be given on.
struct FileState {
    std::uint64_t volume = 0;
    std::uint64_t file = 0;
    std::uint64_t size = 0;
    std::int64_t accessed[2] = {}; // seconds, nanoseconds
    std::int64_t modified[2] = {};
    std::int64_t changed[2] = {};
};

// False, with errno, when the file open on descriptor cannot be looked at.
bool StateOf(int descriptor, FileState& state);
// Whether the two states are of one file with the same size, modification
// and change times.
bool SameState(const FileState& one, const FileState& other);

// The file open on written, which was opened for writing only, opened again
// to read from its start, so that it is read from the file system's copy and
// not from memory. -1, with errno, on failure.
int OpenToReadBack(int written);
void CloseReadBack(int reading);

// The data and metadata of the file open on descriptor on the disk. False,
// with errno, on failure.
bool SyncFile(int descriptor);
// The entries of the folder that holds path on the disk. False, with errno.
bool SyncFolderOf(const std::string& path);

// Gives the file open on file what the old file open on old has, as cp -a
// gives it: owner and group where the caller may give them, extended
// attributes and access control list, mode, and the access and modification
// times of opened (the state of old before it was read). What the caller may
// not give or the file system cannot hold is named in notKept ("owner and
// extended attributes", "extended attributes or set-id bits") and the rest
// still given, the mode never more open than the old file's; false, with
// errno, on any other failure. To be called last before the file has its name: any write
// after it moves the modification time again.
bool TakeOverOldFilesMetadata(int old, const FileState& opened, int file, std::string& notKept);

// Whether path's last name is a symbolic link. False, with errno, when it
// cannot be looked at.
bool NamesSymbolicLink(const std::string& path, bool& link);

enum class Removal { kRemoved, kChanged, kSymbolicLink, kFailed };

// Removes path's name only while it names the file of read, unchanged
// (SameState), and is no symbolic link; the name is looked at and removed
// through its folder, opened once, so that a folder on the way swapped for a
// link meanwhile cannot take the removal elsewhere. kFailed with errno.
Removal RemoveIfUnchanged(const std::string& path, const FileState& read);
