#include "migration_files.h"

#include <windows.h>

#include <aclapi.h>
#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "wide_names.h"

namespace {

HANDLE HandleOf(int descriptor)
{
    return HANDLE(_get_osfhandle(descriptor));
}

// The system's times count 100-nanosecond ticks; the state holds seconds and
// nanoseconds, as on Linux, and gives them back unchanged.
constexpr std::int64_t kTicksPerSecond = 10'000'000;

void Split(LARGE_INTEGER time, std::int64_t parts[2])
{
    parts[0] = time.QuadPart / kTicksPerSecond;
    parts[1] = time.QuadPart % kTicksPerSecond * 100;
}

LARGE_INTEGER Joined(const std::int64_t parts[2])
{
    LARGE_INTEGER time;
    time.QuadPart = parts[0] * kTicksPerSecond + parts[1] / 100;
    return time;
}

bool Describe(HANDLE file, FileState& state)
{
    BY_HANDLE_FILE_INFORMATION identity;
    FILE_BASIC_INFO basic;
    if (GetFileInformationByHandle(file, &identity) == 0
        || GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic) == 0) {
        SetErrnoFromLastError();
        return false;
    }
    state.volume = identity.dwVolumeSerialNumber;
    state.file = std::uint64_t(identity.nFileIndexHigh) << 32 | identity.nFileIndexLow;
    state.size = std::uint64_t(identity.nFileSizeHigh) << 32 | identity.nFileSizeLow;
    Split(basic.LastAccessTime, state.accessed);
    Split(basic.LastWriteTime, state.modified);
    Split(basic.ChangeTime, state.changed);
    return true;
}

// Whether the file has a stream besides its data, which the new file would
// not have.
bool HasOtherStreams(HANDLE file, bool& other)
{
    std::vector<std::uint8_t> streams(64 * 1024);
    if (GetFileInformationByHandleEx(file, FileStreamInfo, streams.data(), DWORD(streams.size())) == 0) {
        // A file with none to list, or a file system that holds none and
        // so cannot list them.
        const DWORD error = GetLastError();
        if (error == ERROR_HANDLE_EOF || error == ERROR_INVALID_PARAMETER || error == ERROR_INVALID_FUNCTION
            || error == ERROR_NOT_SUPPORTED) {
            other = false;
            return true;
        }
        SetErrnoFromLastError();
        return false;
    }
    const auto* first = reinterpret_cast<const FILE_STREAM_INFO*>(streams.data());
    other = first->NextEntryOffset != 0;
    return true;
}

bool SameOwner(HANDLE one, HANDLE other, bool& same)
{
    PSID ownerOfOne = nullptr;
    PSID ownerOfOther = nullptr;
    PSECURITY_DESCRIPTOR descriptorOfOne = nullptr;
    PSECURITY_DESCRIPTOR descriptorOfOther = nullptr;
    DWORD error = GetSecurityInfo(one, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &ownerOfOne, nullptr,
        nullptr, nullptr, &descriptorOfOne);
    if (error == ERROR_SUCCESS)
        error = GetSecurityInfo(other, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &ownerOfOther, nullptr,
            nullptr, nullptr, &descriptorOfOther);
    if (error == ERROR_SUCCESS) same = EqualSid(ownerOfOne, ownerOfOther) != 0;
    LocalFree(descriptorOfOther);
    LocalFree(descriptorOfOne);
    SetLastError(error);
    return error == ERROR_SUCCESS;
}

// The access control list of the file, with its protection from
// inheritance. False, with the system's error, when it cannot be read.
struct AccessList {
    PACL list = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    AccessList(const AccessList&) = delete;
    AccessList& operator=(const AccessList&) = delete;
    AccessList() = default;
    ~AccessList() { LocalFree(descriptor); }

    bool Read(HANDLE file)
    {
        const DWORD error = GetSecurityInfo(
            file, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &list, nullptr, &descriptor);
        SetLastError(error);
        return error == ERROR_SUCCESS;
    }
    bool Protected() const
    {
        SECURITY_DESCRIPTOR_CONTROL control = 0;
        DWORD revision = 0;
        return GetSecurityDescriptorControl(descriptor, &control, &revision) != 0
            && (control & SE_DACL_PROTECTED) != 0;
    }
    bool Same(const AccessList& other) const
    {
        if (list == nullptr || other.list == nullptr) return list == other.list;
        return Protected() == other.Protected() && list->AclSize == other.list->AclSize
            && std::memcmp(list, other.list, list->AclSize) == 0;
    }
};

// The old file's access control list on the new one, as it was, through a
// handle that may change it; kept false when the system refuses to set it.
bool TakeOverAccessList(HANDLE old, HANDLE file, bool& kept)
{
    AccessList oldList;
    AccessList newList;
    if (!oldList.Read(old) || !newList.Read(file)) return false;
    kept = true;
    if (oldList.Same(newList)) return true;
    const HANDLE changing
        = ReOpenFile(file, WRITE_DAC, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, 0);
    if (changing == INVALID_HANDLE_VALUE) return false;
    const SECURITY_INFORMATION protection
        = oldList.Protected() ? PROTECTED_DACL_SECURITY_INFORMATION : UNPROTECTED_DACL_SECURITY_INFORMATION;
    const DWORD error = SetSecurityInfo(changing, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION | protection,
        nullptr, nullptr, oldList.list, nullptr);
    CloseHandle(changing);
    if (error == ERROR_ACCESS_DENIED || error == ERROR_PRIVILEGE_NOT_HELD) {
        kept = false;
        return true;
    }
    SetLastError(error);
    return error == ERROR_SUCCESS;
}

} // namespace

bool StateOf(int descriptor, FileState& state)
{
    return Describe(HandleOf(descriptor), state);
}

bool SameState(const FileState& one, const FileState& other)
{
    return one.volume == other.volume && one.file == other.file && one.size == other.size
        && one.modified[0] == other.modified[0] && one.modified[1] == other.modified[1]
        && one.changed[0] == other.changed[0] && one.changed[1] == other.changed[1];
}

int OpenToReadBack(int written)
{
    // A new handle of the file itself: the file may have no name yet.
    const HANDLE reading = ReOpenFile(
        HandleOf(written), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, 0);
    if (reading == INVALID_HANDLE_VALUE) {
        SetErrnoFromLastError();
        return -1;
    }
    const int descriptor = _open_osfhandle(intptr_t(reading), _O_RDONLY | _O_BINARY);
    if (descriptor < 0) CloseHandle(reading);
    return descriptor;
}

void CloseReadBack(int reading)
{
    _close(reading);
}

bool SyncFile(int descriptor)
{
    if (FlushFileBuffers(HandleOf(descriptor)) != 0) return true;
    SetErrnoFromLastError();
    return false;
}

// The system journals a folder's entries itself and gives no way to flush a
// folder short of the whole volume.
bool SyncFolderOf(const std::string&)
{
    return true;
}

bool TakeOverOldFilesMetadata(int old, const FileState& opened, int file, std::string& notKept)
{
    const HANDLE oldFile = HandleOf(old);
    const HANDLE newFile = HandleOf(file);
    FILE_BASIC_INFO oldBasic;
    if (GetFileInformationByHandleEx(oldFile, FileBasicInfo, &oldBasic, sizeof oldBasic) == 0) {
        SetErrnoFromLastError();
        return false;
    }
    bool sameOwner = false;
    bool listKept = false;
    bool otherStreams = false;
    if (!SameOwner(oldFile, newFile, sameOwner) || !TakeOverAccessList(oldFile, newFile, listKept)) {
        SetErrnoFromLastError();
        return false;
    }
    if (!HasOtherStreams(oldFile, otherStreams)) return false;
    // Named as the Linux tool names what it could not give.
    std::vector<std::string> lost;
    if (!sameOwner) lost.push_back("owner");
    if (!listKept) lost.push_back("access control list");
    if (otherStreams) lost.push_back("alternate data streams");
    for (std::size_t i = 0; i < lost.size(); ++i)
        notKept += (i == 0 ? "" : i + 1 == lost.size() ? " and " : ", ") + lost[i];
    // Read-only is left off: the new file is still to be renamed, and the
    // old one, now its copy, is to be removable.
    FILE_BASIC_INFO basic {};
    basic.CreationTime = oldBasic.CreationTime;
    basic.LastAccessTime = Joined(opened.accessed);
    basic.LastWriteTime = Joined(opened.modified);
    basic.FileAttributes = oldBasic.FileAttributes & ~DWORD(FILE_ATTRIBUTE_READONLY);
    if (basic.FileAttributes == 0) basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    if (SetFileInformationByHandle(newFile, FileBasicInfo, &basic, sizeof basic) == 0) {
        SetErrnoFromLastError();
        return false;
    }
    return true;
}

// Symbolic links and junctions alike are reparse points.
bool NamesSymbolicLink(const std::string& path, bool& link)
{
    const DWORD attributes = GetFileAttributesW(SystemName(path.c_str()).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        SetErrnoFromLastError();
        return false;
    }
    link = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    return true;
}

// The name is opened once, not followed, and the file it names looked at and
// deleted through that one handle, so that no file put in its place
// meanwhile is the one removed.
Removal RemoveIfUnchanged(const std::string& path, const FileState& read)
{
    const HANDLE file = CreateFileW(SystemName(path.c_str()).c_str(), DELETE | FILE_READ_ATTRIBUTES,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
        FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        SetErrnoFromLastError();
        return Removal::kFailed;
    }
    Removal removal = Removal::kFailed;
    FILE_ATTRIBUTE_TAG_INFO tag;
    FileState state;
    if (GetFileInformationByHandleEx(file, FileAttributeTagInfo, &tag, sizeof tag) == 0) {
        SetErrnoFromLastError();
    } else if ((tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        removal = Removal::kSymbolicLink;
    } else if (Describe(file, state)) {
        FILE_DISPOSITION_INFO disposition {};
        disposition.DeleteFile = TRUE;
        if (!SameState(state, read))
            removal = Removal::kChanged;
        else if (SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition) != 0)
            removal = Removal::kRemoved;
        else
            SetErrnoFromLastError();
    }
    const int error = errno;
    CloseHandle(file);
    errno = error;
    return removal;
}
