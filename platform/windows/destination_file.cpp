// The temporary takes the file's place through ReplaceFileW, which keeps the
// replaced file's attributes and access rights, or through MoveFileExW where
// there was no file yet; both put it in place in one step. Both are given
// full names: the current folder could change during the call, and
// ReplaceFileW fails on a name without a folder. A full name that passes
// MAX_PATH goes in its long form (\\?\), which the file calls take whole.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdint>
#include <cwchar>
#include <initializer_list>

#include "long_names.h"
#include "platform.h"
#include "stream_buffers.h"

namespace {

constexpr int kMostNameAttempts = 100;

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

// The temporary is deleted by the system as soon as its last handle closes,
// whenever that is: a host killed in the middle of a call leaves nothing
// beside the file. The deletion is cancelled just before the temporary takes
// the file's place. SetFileInformationByHandle is looked up rather than
// imported, so that the DLL still loads on the systems before it, where the
// temporary stays as it always has.
using SetFileInformationCall = BOOL(WINAPI*)(HANDLE, FILE_INFO_BY_HANDLE_CLASS, LPVOID, DWORD);

SetFileInformationCall SetFileInformation()
{
    static const auto call = reinterpret_cast<SetFileInformationCall>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetFileInformationByHandle")));
    return call;
}

bool DeleteWhenClosed(HANDLE file, bool deleted)
{
    const SetFileInformationCall call = SetFileInformation();
    FILE_DISPOSITION_INFO disposition = {BOOLEAN(deleted)};
    return call != nullptr && call(file, FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

// Creates the temporary, empty, in the folder that holds the file, under a
// name nothing else uses, with the right to delete it when the system grants
// it. Returns its open handle, or INVALID_HANDLE_VALUE, with the reason in
// GetLastError, where none can be made.
HANDLE MakeTemporary(const wchar_t* name, wchar_t (&temporary)[kFullNameChars])
{
    const wchar_t* leaf = std::wcsrchr(name, L'\\');
    if (leaf == nullptr) {
        SetLastError(ERROR_INVALID_NAME);
        return INVALID_HANDLE_VALUE;
    }
    const int folderLength = int(leaf - name) + 1;
    LARGE_INTEGER clock;
    QueryPerformanceCounter(&clock);
    for (int attempt = 0; attempt < kMostNameAttempts; ++attempt) {
        const DWORD mixed
            = DWORD(clock.QuadPart) ^ (GetCurrentProcessId() << 16) ^ DWORD(attempt) * 0x9e3779b9u;
        if (std::swprintf(temporary, kFullNameChars, L"%.*lscvl%04lx.tmp", folderLength, name, mixed & 0xffff)
            < 0) {
            SetLastError(ERROR_FILENAME_EXCED_RANGE);
            return INVALID_HANDLE_VALUE;
        }
        for (const DWORD access : {DWORD(GENERIC_WRITE | DELETE), DWORD(GENERIC_WRITE)}) {
            const HANDLE file = CreateFileW(temporary, access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (file != INVALID_HANDLE_VALUE) return file;
            if (GetLastError() != ERROR_ACCESS_DENIED) break;
        }
        if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) break;
    }
    temporary[0] = 0;
    return INVALID_HANDLE_VALUE;
}

// The runtime's stream over the temporary's handle, in the shared mode that
// OpenStreamForWriting gives.
std::FILE* StreamOver(HANDLE file)
{
    const int descriptor = _open_osfhandle(intptr_t(file), _O_WRONLY | _O_BINARY);
    if (descriptor < 0) {
        CloseHandle(file);
        return nullptr;
    }
    std::FILE* stream = _fdopen(descriptor, "wb");
    if (stream == nullptr) _close(descriptor);
    return WithStreamBuffer(stream);
}

enum class Temporary { Made, NotPossibleHere, Failed };

// A folder where the caller may not create files leaves the file to be
// written directly; any other reason fails the call, the old file untouched.
Temporary OpenTemporary(DestinationFile& destination)
{
    const HANDLE file = MakeTemporary(destination.name, destination.temporary);
    if (file == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_ACCESS_DENIED ? Temporary::NotPossibleHere : Temporary::Failed;
    destination.deletedWhenClosed = DeleteWhenClosed(file, true);
    destination.stream = StreamOver(file);
    if (destination.stream != nullptr) return Temporary::Made;
    DeleteFileW(destination.temporary);
    destination.temporary[0] = 0;
    return Temporary::Failed;
}

// Everything written reaches the temporary, and its deletion is cancelled,
// while its handle is still open.
bool KeepTemporary(const DestinationFile& destination)
{
    if (std::fflush(destination.stream) != 0) return false;
    if (!destination.deletedWhenClosed) return true;
    return DeleteWhenClosed(HANDLE(_get_osfhandle(_fileno(destination.stream))), false);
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
    if (!FullNameOf(name, destination.name)) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return false;
    }
    const Placement placement = PlacementOf(destination.name);
    if (placement == Placement::Refused) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    if (placement != Placement::Direct) {
        destination.replaces = placement == Placement::Replace;
        const Temporary made = OpenTemporary(destination);
        if (made == Temporary::Made) return true;
        // Only an old file can be lost by writing directly.
        if (made == Temporary::Failed && destination.replaces) {
            destination = {};
            return false;
        }
    }
    destination = {};
    destination.stream = OpenStreamForWriting(name);
    return destination.stream != nullptr;
}

bool CommitDestination(DestinationFile& destination, bool keepExisting)
{
    const bool kept = destination.temporary[0] == 0 || KeepTemporary(destination);
    bool written = CloseStream(destination.stream) && kept;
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
