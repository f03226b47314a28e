// A name walked once, component by component, to the folder that holds the
// file it designates: every later step goes through that folder's
// descriptor, never through a name that could be swapped meanwhile.
//
// The walk applies the kernel's rules for shared folders (a sticky folder
// that others may write) itself, whether or not the running kernel enforces
// them (fs.protected_symlinks, fs.protected_regular, fs.protected_fifos at
// their strictest): another user's link, file or FIFO there must not make a
// privileged caller write where that user chose.
#pragma once

#include <sys/stat.h>

#include <climits>

struct WalkedName {
    int folder = -1; // opened as O_PATH
    char name[NAME_MAX + 1] = "";
    // An entry of /proc/self/fd, which only the kernel may follow.
    bool kernelFollows = false;
};

enum class MissingFolders { kFail, kMake };

// Walks name to the folder that holds the file it designates, which may not
// exist yet, following the links the caller may follow; with kMake, a folder
// missing on the way is made in the folder before it (mode 0777 under the
// umask, as mkdir makes one) and walked into. False, with errno and nothing
// left open, for a name that ends in a folder, a link that is not followed
// (EACCES), too many links (ELOOP), a component too long (ENAMETOOLONG) or
// any failing step.
bool WalkTo(const char* name, MissingFolders missing, WalkedName& walked);

// Whether the caller may write file, an existing entry of folder (both as
// fstat gives them): in a shared folder, a regular file or FIFO is written
// only when it is the caller's or the folder owner's, and never when it has
// more than one name. False, with errno EACCES, otherwise.
bool MayWriteExisting(const struct stat& folder, const struct stat& file);
