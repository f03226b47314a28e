// What the library needs from the operating system besides the cipher
// provider (which crypto_api.h declares for each platform). Each platform
// folder implements these with the same signatures.
#pragma once

#include <cstddef>
#include <cstdio>

#include "destination_file.h"
#include "file_name_limit.h"
#include "wipe.h"

// Binary streams opened by name (bytes on Linux, wide on Windows) in shared
// mode: other programs may read and write the file meanwhile, but not delete
// or rename it. Null on failure.
// A folder does not open for reading.
std::FILE* OpenStreamForReading(const FileNameChar* name);
std::FILE* OpenStreamForWriting(const FileNameChar* name);

// Closes a stream opened above and wipes the file data its buffer held. False
// when buffered bytes could not be written out.
bool CloseStream(std::FILE* stream);

// Opens destination.stream to write the file that name designates, so that a
// failed call can leave that file as it was. A regular file, or a name that
// designates no file yet, is written in an unnamed temporary file beside it
// (beside the target of a symbolic link), which only CommitDestination puts
// in its place: a replacement is given the old file's owner, extended
// attributes, access list, mode and capability; a file of several names, or
// mounted over another, or whose owner the caller cannot give a replacement,
// is copied into. Anything else (a device, a pipe, a file in a folder where
// no temporary can be made) is written directly, emptied at once. A symbolic
// link is followed only where the kernel's rule for sticky folders that
// everyone may write lets the caller follow it; in a sticky folder that
// others may write, an existing regular file or FIFO is written only when it
// is the caller's or the folder owner's and has one name. False, the old file
// untouched and errno saying why, when the file cannot be opened as "wb"
// would, a link or file is refused by those rules, or the temporary cannot be
// made or given the old file's metadata for any other reason (descriptors,
// inodes, space or memory running out, a capability the caller may not set).
bool OpenDestinationStream(const FileNameChar* name, DestinationFile& destination);

// Closes the stream and puts the temporary in the place of the file it
// stands for: renamed over it in one step, with its metadata given again
// where writing took some away (set-id bits, capability), or copied into it.
// With keepExisting, a file that appeared at the name since the open stays,
// and the commit fails. False when buffered bytes could not be written out,
// the file system reported an error, or the temporary could not be put in
// place, with the system's error code (errno, or the thread's last error on
// Windows) saying why; the file is then as it was before the call, but for a
// copy into a file of several names that fails part of the way (a full
// disk), which leaves it holding part of the new contents.
bool CommitDestination(DestinationFile& destination, bool keepExisting);

// Closes the stream and removes the temporary, leaving the file as it was
// before the call. A file opened directly keeps what was written to it.
void DiscardDestination(DestinationFile& destination);

// Whether name designates the very file that stream has open (same device and
// file, however it is spelled). False when name designates no existing file.
bool NamesOpenFile(const FileNameChar* name, std::FILE* stream);

// Runs prepare in the forking thread right before a fork() and resume right
// after it, in the parent and in the child, where the platform forks at all.
// A lock that prepare takes is then never held in the child by a thread the
// child does not have.
void OnFork(void (*prepare)(), void (*resume)());

// Shows a failure's message to the user and returns once it has been seen.
void ShowMessage(const wchar_t* message);
