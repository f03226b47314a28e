// Windows has no descriptor of a folder to open names relative to: a folder
// is its name, and what is below it is found by that name. A reparse point
// (a symbolic link, a junction) counts as a link and is not followed.
#include "open_folder.h"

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
    const DWORD attributes = GetFileAttributesW(WideName(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool MakeFolder(const char* path)
{
    if (CreateDirectoryW(WideName(path).c_str(), nullptr)) return true;
    SetErrnoFromLastError();
    return false;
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
    if (!parent.KindOf(name, kind)) return false;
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
    const HANDLE search = FindFirstFileW(WideName(Below(path_, "*").c_str()).c_str(), &found);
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

bool OpenFolder::KindOf(const std::string& name, EntryKind& kind) const
{
    const DWORD attributes = GetFileAttributesW(WideName(Below(path_, name).c_str()).c_str());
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
