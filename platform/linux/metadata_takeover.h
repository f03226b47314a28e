// A file written to take another's place gets the old file's owner,
// extended attributes (its access list among them), mode and file
// capability, so that what replaces it is neither more open nor less able.
#pragma once

#include <sys/stat.h>

enum class OwnerTakeOver { kDone, kNotPossible, kFailed };

// Gives file the owner and group of old (status). kNotPossible (errno EPERM)
// when the caller may not give them, kFailed with errno on any other failure.
OwnerTakeOver TakeOverOwner(const struct stat& old, int file);

// Gives file, once all its data are written (the kernel strips set-id bits
// and a capability from a file written to), exactly the metadata of old:
// owner and group, then the extended attributes (those it has and old lacks,
// such as a folder's default access list gave it, taken away again), then
// the mode with its set-id and sticky bits, then the file capability last,
// and checks that each was kept. Both are descriptors of open files (not
// O_PATH). False, with errno (EPERM where a bit or attribute cannot be given
// by this caller), when any of them could not be given.
bool TakeOverMetadata(int old, int file);

// For a file given old's metadata before its data were written: gives it
// again what writing to it took away, the set-id bits of old's mode and
// old's file capability, leaving the rest of its mode as it is now. False,
// with errno, as above.
bool RestoreAfterWriting(int old, int file);
