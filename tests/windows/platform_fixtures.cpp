// Windows names files by characters; the library widens each byte of a name
// to the character of that code, and so do the tests. No device refuses every
// write (Wine hands writes to its Z:\dev\full on without an error). Message
// boxes are recorded instead of shown.
#include <windows.h>

#include "test_support.h"

namespace {

std::string* shownMessages = nullptr;

// A box other than the one a failure asks for (no owner window, the system's
// caption, an OK button, no icon) is recorded with what is wrong with it.
int WINAPI RecordMessageBox(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type)
{
    if (shownMessages == nullptr) return IDOK;
    for (const wchar_t* c = text; *c != 0; ++c) *shownMessages += char(*c);
    if (owner != nullptr) *shownMessages += " [owner window]";
    if (caption != nullptr) *shownMessages += " [own caption]";
    if (type != MB_OK) *shownMessages += " [type " + std::to_string(type) + "]";
    *shownMessages += '\n';
    return IDOK;
}

} // namespace

// The library calls MessageBoxW through this import slot. Defined here, it
// takes the place of user32's in the test program, and the recorder stands in
// for the box, which nobody would be there to close.
extern "C" decltype(&MessageBoxW) messageBoxImport asm("__imp__MessageBoxW@16");
decltype(&MessageBoxW) messageBoxImport = &RecordMessageBox;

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

std::string MessagesShownBy(const std::function<void()>& call)
{
    std::string shown;
    shownMessages = &shown;
    call();
    shownMessages = nullptr;
    return shown;
}
