#include "host_system.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "wide_names.h"

namespace {

bool Describe(HANDLE file, FileIdentity& identity)
{
    const DWORD type = GetFileType(file);
    if (type != FILE_TYPE_DISK) {
        identity = FileIdentity();
        identity.device = type == FILE_TYPE_CHAR;
        return true;
    }
    BY_HANDLE_FILE_INFORMATION information;
    if (!GetFileInformationByHandle(file, &information)) {
        // Wine refuses it for a standard stream it was handed as a Unix
        // file: the size still counts, the identity stays unknown (zero).
        LARGE_INTEGER size;
        if (!GetFileSizeEx(file, &size)) {
            SetErrnoFromLastError();
            return false;
        }
        identity = FileIdentity();
        identity.regular = true;
        identity.size = std::uint64_t(size.QuadPart);
        return true;
    }
    identity.volume = information.dwVolumeSerialNumber;
    identity.file = std::uint64_t(information.nFileIndexHigh) << 32 | information.nFileIndexLow;
    identity.folder = (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    identity.regular = !identity.folder;
    identity.size
        = identity.regular ? std::uint64_t(information.nFileSizeHigh) << 32 | information.nFileSizeLow : 0;
    return true;
}

} // namespace

void UseUtf8Arguments(int argc, char** argv)
{
    // Kept for the whole run: argv points into them.
    static std::vector<std::string> arguments;
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr || count != argc) {
        if (wide != nullptr) LocalFree(wide);
        return;
    }
    arguments.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) arguments.push_back(Utf8Name(wide[i]));
    LocalFree(wide);
    for (int i = 0; i < count; ++i) argv[i] = arguments[std::size_t(i)].data();
}

// Standard error too: a message ends in "\n" as on Linux, not "\r\n", so
// that scripts see the same bytes.
void PrepareStandardStreams()
{
    _setmode(0, _O_BINARY);
    _setmode(1, _O_BINARY);
    _setmode(2, _O_BINARY);
}

bool EnvironmentValue(const char* name, SecretBuffer& value)
{
    const std::wstring wideName = WideName(name);
    const DWORD capacity = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
    if (capacity == 0) return false;
    SecretBuffer wide(std::size_t(capacity) * sizeof(wchar_t));
    auto* characters = reinterpret_cast<wchar_t*>(wide.Data());
    SetLastError(ERROR_SUCCESS);
    const DWORD length = GetEnvironmentVariableW(wideName.c_str(), characters, capacity);
    if (length >= capacity) return false;
    // An empty value: set, with nothing in it.
    if (length == 0) return GetLastError() == ERROR_SUCCESS;
    const int size = WideCharToMultiByte(CP_UTF8, 0, characters, int(length), nullptr, 0, nullptr, nullptr);
    if (size <= 0) return false;
    SecretBuffer utf8 {std::size_t(size)};
    WideCharToMultiByte(CP_UTF8, 0, characters, int(length), utf8.Data(), size, nullptr, nullptr);
    value.Append(utf8.Text(), utf8.Size());
    return true;
}

void SilenceStandardError()
{
    const int nowhere = _wopen(L"NUL", _O_WRONLY | _O_NOINHERIT);
    if (nowhere >= 0) _dup2(nowhere, 2);
}

int OpenToRead(const char* name)
{
    const std::wstring wide = SystemName(name);
    // Shared for deletion, as a Linux file is: migrate removes the old file
    // while it still holds it open.
    const HANDLE file
        = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    int descriptor = -1;
    if (file == INVALID_HANDLE_VALUE) {
        SetErrnoFromLastError();
    } else {
        descriptor = _open_osfhandle(intptr_t(file), _O_RDONLY | _O_BINARY);
        if (descriptor < 0) CloseHandle(file);
    }
    // The system refuses a folder as access denied.
    if (descriptor < 0 && errno == EACCES) {
        const DWORD attributes = GetFileAttributesW(wide.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            errno = EISDIR;
    }
    return descriptor;
}

int DuplicateDescriptor(int descriptor)
{
    const int own = _dup(descriptor);
    if (own >= 0) SetHandleInformation(HANDLE(_get_osfhandle(own)), HANDLE_FLAG_INHERIT, 0);
    return own;
}

bool IsTerminal(int descriptor)
{
    DWORD mode = 0;
    return GetConsoleMode(HANDLE(_get_osfhandle(descriptor)), &mode) != 0;
}

bool IdentityOf(int descriptor, FileIdentity& identity)
{
    const HANDLE file = HANDLE(_get_osfhandle(descriptor));
    if (file == INVALID_HANDLE_VALUE) {
        errno = EBADF;
        return false;
    }
    return Describe(file, identity);
}

bool IdentityOfName(const char* name, FileIdentity& identity)
{
    // No access asked, so that a file others hold open can still be looked
    // at; backup semantics open a folder too.
    const HANDLE file
        = CreateFileW(SystemName(name).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        SetErrnoFromLastError();
        return false;
    }
    const bool described = Describe(file, identity);
    CloseHandle(file);
    return described;
}

bool SameFile(const FileIdentity& one, const FileIdentity& other)
{
    const bool known = (one.volume | one.file) != 0;
    return known && one.regular && other.regular && one.volume == other.volume && one.file == other.file;
}

// The full path: Wine's ReplaceFileW finds no folder for a bare name, and
// a full path keeps naming the same file should the working folder change.
void EndpointFileName(FileNameChar (&wide)[kFileNameCapacity], const char* name)
{
    const DWORD length = GetFullPathNameW(WideName(name).c_str(), kFileNameCapacity, wide, nullptr);
    if (length != 0 && length < kFileNameCapacity) return;
    wide[0] = 0;
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
}

void TakeSystemError()
{
    if (errno == 0) SetErrnoFromLastError();
}

int OpenPrivateCopy()
{
    wchar_t folder[MAX_PATH + 1];
    wchar_t name[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
    if (length == 0 || length > MAX_PATH || GetTempFileNameW(folder, L"cvl", 0, name) == 0) {
        SetErrnoFromLastError();
        return -1;
    }
    // Deleted when closed, and shared with no one meanwhile.
    const HANDLE file = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
        FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        SetErrnoFromLastError();
        DeleteFileW(name);
        return -1;
    }
    const int descriptor = _open_osfhandle(intptr_t(file), _O_RDWR | _O_BINARY);
    if (descriptor < 0) CloseHandle(file);
    return descriptor;
}

bool SealPrivateCopy(int)
{
    return true;
}

std::uint64_t AvailableMemory()
{
    MEMORYSTATUSEX status {};
    status.dwLength = sizeof status;
    return GlobalMemoryStatusEx(&status) ? status.ullAvailPhys : 0;
}
