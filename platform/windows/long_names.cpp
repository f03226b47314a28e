#include "long_names.h"

#include <cwchar>

bool FullNameOf(const wchar_t* name, wchar_t (&full)[kFullNameChars])
{
    wchar_t plain[kFullNameChars];
    const DWORD length = GetFullPathNameW(name, kFullNameChars, plain, nullptr);
    if (length == 0 || length >= kFullNameChars) return false;
    const bool long_ = length >= MAX_PATH && std::wcsncmp(plain, L"\\\\?\\", 4) != 0;
    const bool shared = std::wcsncmp(plain, L"\\\\", 2) == 0;
    const wchar_t* prefix = !long_ ? L"" : shared ? L"\\\\?\\UNC" : L"\\\\?\\";
    // A shared folder's "\\server" loses one backslash to the prefix.
    const wchar_t* rest = long_ && shared ? plain + 1 : plain;
    return std::swprintf(full, kFullNameChars, L"%ls%ls", prefix, rest) > 0;
}
