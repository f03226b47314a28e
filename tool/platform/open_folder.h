// A folder of a batch, read through the operating system: on Linux through a
// descriptor, so that the folders below it are opened relative to it and a
// symbolic link swapped in meanwhile is not followed; on Windows by its name.
#pragma once

#include <string>
#include <vector>

#include "host_system.h"

// The characters that end a folder's name in a path: "/" on Linux, where "\\"
// may be part of a name, and both "/" and "\\" on Windows.
extern const char kPathSeparators[];

enum class EntryKind { kRegularFile, kFolder, kSymbolicLink, kOther };

enum class FoundOpening { kOpened, kFailed, kReplaced };

// Opens path, a regular file the walk saw as seen, to read: never through a
// symbolic link at its last name, never waiting on a FIFO put in its place,
// and only when it is still the file seen (kReplaced otherwise), so that a
// name swapped in a shared folder between the walk and the work cannot make
// the tool read another file. kFailed with errno; descriptor set on kOpened.
FoundOpening OpenFoundFile(const char* path, const FileIdentity& seen, int& descriptor);

// Whether path names a folder, following links as opening it would.
bool IsFolder(const char* path);

// Makes the folders on the way to path that are missing, each inside the one
// before it, but not path's own last name. On Linux through the walk the
// library opens its destinations by, so that a folder is never made through
// a link that another user put in a shared folder. False, with errno.
bool MakeFoldersTo(const char* path);

class OpenFolder {
public:
    OpenFolder() = default;
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;
    ~OpenFolder();

    // False, with errno, when the folder cannot be opened.
    bool Open(const char* path);
    // The folder name inside parent, never through a symbolic link.
    bool OpenBelow(const OpenFolder& parent, const std::string& name);

    // The names of its entries but "." and "..", sorted. False, with errno.
    bool Names(std::vector<std::string>& names) const;
    // What the entry name is, a link itself rather than what it points to,
    // and which file it is (on Windows unknown, zeros: there a reparse point
    // at the name is what OpenFoundFile refuses). False, with errno.
    bool KindOf(const std::string& name, EntryKind& kind, FileIdentity& identity) const;

private:
    int descriptor_ = -1; // Linux: the folder open
    std::string path_; // Windows: the folder's name
};
