// Files are opened by their wide names as given, in the runtime's shared mode:
// other programs may keep reading and writing them meanwhile, but the runtime
// grants no delete sharing, so they cannot be deleted or renamed.
#include <windows.h>

#include <io.h>
#include <share.h>

#include <cwchar>

#include "long_names.h"
#include "platform.h"
#include "stream_buffers.h"

namespace {

struct FileIdentity {
    DWORD volume;
    DWORD indexHigh;
    DWORD indexLow;
};

bool IdentifyHandle(HANDLE file, FileIdentity& identity)
{
    BY_HANDLE_FILE_INFORMATION information;
    if (!GetFileInformationByHandle(file, &information)) return false;
    identity = {information.dwVolumeSerialNumber, information.nFileIndexHigh, information.nFileIndexLow};
    return true;
}

// Asks for no access at all, and shares everything, so that looking at the
// file disturbs neither our own stream nor anybody else's.
bool IdentifyName(const wchar_t* name, FileIdentity& identity)
{
    const HANDLE file = CreateFileW(
        name, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const bool known = IdentifyHandle(file, identity);
    CloseHandle(file);
    return known;
}

} // namespace

// A name past MAX_PATH is opened by its long form, which the runtime takes
// whole; a shorter one as given, as it always was.
std::FILE* OpenStreamForReading(const wchar_t* name)
{
    wchar_t full[kFullNameChars];
    const bool long_ = FullNameOf(name, full) && std::wcslen(full) >= MAX_PATH;
    return WithStreamBuffer(_wfsopen(long_ ? full : name, L"rb", _SH_DENYNO));
}

std::FILE* OpenStreamForWriting(const wchar_t* name)
{
    return WithStreamBuffer(_wfsopen(name, L"wb", _SH_DENYNO));
}

bool NamesOpenFile(const wchar_t* name, std::FILE* stream)
{
    FileIdentity named, open;
    const HANDLE openFile = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    if (openFile == INVALID_HANDLE_VALUE || !IdentifyHandle(openFile, open)) return false;
    if (!IdentifyName(name, named)) return false;
    return named.volume == open.volume && named.indexHigh == open.indexHigh
        && named.indexLow == open.indexLow;
}
