// Windows names files by characters; the library widens each byte of a name
// to the character of that code, and so do the tests. No device refuses every
// write (Wine hands writes to its Z:\dev\full on without an error). A folder
// cannot be opened as a file.
#include "test_support.h"

std::filesystem::path FileSystemPath(const std::string& name)
{
    std::wstring characters;
    for (unsigned char byte : name) characters += wchar_t(byte);
    return characters;
}

std::string FullDevice()
{
    return "";
}

bool FoldersOpenForReading()
{
    return false;
}
