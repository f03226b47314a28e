// Windows names files by characters; the library widens each byte of a name
// to the character of that code, and so do the tests.
#include "scratch_files.h"

std::filesystem::path FileSystemPath(const std::string& name)
{
    std::wstring characters;
    for (unsigned char byte : name) characters += wchar_t(byte);
    return characters;
}
