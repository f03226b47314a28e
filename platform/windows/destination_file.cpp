// The temporary takes the file's place through ReplaceFileW, which keeps the
// replaced file's attributes and access rights, or through MoveFileExW where
// there was no file yet; both put it in place in one step.
#include <windows.h>

#include "platform.h"

namespace {

enum class Placement { Create, Replace, Direct, Refused };

// A file is replaced only where "wb" could open it, so that the call refuses
// what it refused before: a file that may not be written (read-only, which an
// administrator's write access does not override), a folder. A device or a
// pipe is no file on a disk, and a file of several names would be parted from
// the others: both are written directly.
Placement PlacementOf(const wchar_t* name)
{
    const HANDLE file = CreateFileW(name, GENERIC_WRITE,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_FILE_NOT_FOUND ? Placement::Create : Placement::Direct;
    BY_HANDLE_FILE_INFORMATION information;
    const bool known = GetFileInformationByHandle(file, &information);
    const bool onDisk = GetFileType(file) == FILE_TYPE_DISK;
    CloseHandle(file);
    if (!known || !onDisk || information.nNumberOfLinks != 1) return Placement::Direct;
    if ((information.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) return Placement::Refused;
    return Placement::Replace;
}

// GetTempFileNameW makes the temporary, empty, under a name nothing else
// uses, in the folder that holds the file.
bool MakeTemporary(const wchar_t* name, wchar_t (&temporary)[MAX_PATH])
{
    wchar_t folder[MAX_PATH];
    wchar_t* leaf = nullptr;
    const DWORD length = GetFullPathNameW(name, MAX_PATH, folder, &leaf);
    if (length == 0 || length >= MAX_PATH || leaf == nullptr) return false;
    *leaf = 0;
    return GetTempFileNameW(folder, L"cvl", 0, temporary) != 0;
}

bool OpenTemporary(const wchar_t* name, Placement placement, DestinationFile& destination)
{
    if (!MakeTemporary(name, destination.temporary)) return false;
    destination.stream = OpenStreamForWriting(destination.temporary);
    if (destination.stream == nullptr) {
        DeleteFileW(destination.temporary);
        return false;
    }
    destination.name = name;
    destination.replaces = placement == Placement::Replace;
    return true;
}

bool PutInPlace(const DestinationFile& destination, bool keepExisting)
{
    if (keepExisting) return MoveFileExW(destination.temporary, destination.name, 0) != 0;
    // ReplaceFileW gives the replacement the old file's attributes; Wine's
    // does not, so they are handed on here as well.
    const DWORD attributes
        = destination.replaces ? GetFileAttributesW(destination.name) : INVALID_FILE_ATTRIBUTES;
    if (attributes != INVALID_FILE_ATTRIBUTES) SetFileAttributesW(destination.temporary, attributes);
    if (destination.replaces
        && ReplaceFileW(destination.name, destination.temporary, nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
            nullptr, nullptr))
        return true;
    // A file that went away meanwhile is created as it would have been.
    if (destination.replaces && GetLastError() != ERROR_FILE_NOT_FOUND) return false;
    return MoveFileExW(destination.temporary, destination.name, MOVEFILE_REPLACE_EXISTING) != 0;
}

void ForgetTemporary(DestinationFile& destination)
{
    if (destination.temporary[0] != 0) DeleteFileW(destination.temporary);
    destination = {};
}

} // namespace

bool OpenDestinationStream(const wchar_t* name, DestinationFile& destination)
{
    const Placement placement = PlacementOf(name);
    if (placement == Placement::Refused) return false;
    if (placement != Placement::Direct && OpenTemporary(name, placement, destination)) return true;
    destination = {};
    destination.stream = OpenStreamForWriting(name);
    return destination.stream != nullptr;
}

bool CommitDestination(DestinationFile& destination, bool keepExisting)
{
    bool written = CloseStream(destination.stream);
    if (written && destination.temporary[0] != 0) written = PutInPlace(destination, keepExisting);
    if (written) destination.temporary[0] = 0;
    ForgetTemporary(destination);
    return written;
}

void DiscardDestination(DestinationFile& destination)
{
    CloseStream(destination.stream);
    ForgetTemporary(destination);
}
