// Windows has no descriptor of a folder to open names relative to: a folder
// is its name, and what is below it is found by that name. A reparse point
// (a symbolic link, a junction) counts as a link and is not followed.
#include "open_folder.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>

#include "wide_names.h"

namespace {

std::string Below(const std::string& folder, const std::string& name)
{
    if (folder.empty()) return name;
    const char last = folder.back();
    return last == '/' || last == '\\' ? folder + name : folder + "\\" + name;
}

} // namespace

const char kPathSeparators[] = "/\\";

bool IsFolder(const char* path)
{
    const DWORD attributes = GetFileAttributesW(SystemName(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool MakeFoldersTo(const char* path)
{
    const std::string name = path;
    for (std::size_t separator = name.find_first_of(kPathSeparators, 1); separator != std::string::npos;
         separator = name.find_first_of(kPathSeparators, separator + 1)) {
        if (CreateDirectoryW(SystemName(name.substr(0, separator).c_str()).c_str(), nullptr)
            || GetLastError() == ERROR_ALREADY_EXISTS)
            continue;
        SetErrnoFromLastError();
        return false;
    }
    return true;
}

FoundOpening OpenFoundFile(const char* path, const FileIdentity&, int& descriptor)
{
    // The reparse point itself is opened, not what it points to, so that a
    // link put at the name is seen as one.
    const HANDLE file = CreateFileW(SystemName(path).c_str(), GENERIC_READ,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        SetErrnoFromLastError();
        return FoundOpening::kFailed;
    }
    BY_HANDLE_FILE_INFORMATION found;
    if (!GetFileInformationByHandle(file, &found)) {
        SetErrnoFromLastError();
        CloseHandle(file);
        return FoundOpening::kFailed;
    }
    const DWORD notRegular = FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE;
    if ((found.dwFileAttributes & notRegular) != 0 || GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        return FoundOpening::kReplaced;
    }
    const int opened = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDONLY | _O_BINARY);
    if (opened < 0) {
        CloseHandle(file); // errno as the runtime set it
        return FoundOpening::kFailed;
    }
    descriptor = opened;
    return FoundOpening::kOpened;
}

OpenFolder::~OpenFolder() = default;

bool OpenFolder::Open(const char* path)
{
    if (!IsFolder(path)) {
        SetErrnoFromLastError();
        if (errno == EIO) errno = ENOTDIR;
        return false;
    }
    path_ = path;
    return true;
}

bool OpenFolder::OpenBelow(const OpenFolder& parent, const std::string& name)
{
    EntryKind kind = EntryKind::kOther;
    FileIdentity identity;
    if (!parent.KindOf(name, kind, identity)) return false;
    if (kind != EntryKind::kFolder) {
        errno = ENOTDIR;
        return false;
    }
    path_ = Below(parent.path_, name);
    return true;
}

bool OpenFolder::Names(std::vector<std::string>& names) const
{
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(SystemName(Below(path_, "*").c_str()).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        SetErrnoFromLastError();
        return false;
    }
    do {
        const std::string name = Utf8Name(found.cFileName);
        if (name != "." && name != "..") names.push_back(name);
    } while (FindNextFileW(search, &found));
    const bool ended = GetLastError() == ERROR_NO_MORE_FILES;
    if (!ended) SetErrnoFromLastError();
    FindClose(search);
    std::sort(names.begin(), names.end());
    return ended;
}

bool OpenFolder::KindOf(const std::string& name, EntryKind& kind, FileIdentity&) const
{
    const DWORD attributes = GetFileAttributesW(SystemName(Below(path_, name).c_str()).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        SetErrnoFromLastError();
        return false;
    }
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        kind = EntryKind::kSymbolicLink;
    else if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        kind = EntryKind::kFolder;
    else if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0)
        kind = EntryKind::kOther;
    else
        kind = EntryKind::kRegularFile;
    return true;
}
