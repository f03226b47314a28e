// On Windows no device refuses every write (Wine hands writes to its
// Z:\dev\full on without an error), and the platform's provider does not let
// its calls be counted. Message boxes are recorded instead of shown.
#include <windows.h>

#include <gtest/gtest.h>

#include <thread>

#include "test_support.h"

namespace {

std::string* shownMessages = nullptr;
// While set, a box is shown until boxClosed is signalled, as if the user
// took time to read it; boxShown tells that it is up.
HANDLE boxShown = nullptr;
HANDLE boxClosed = nullptr;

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
    if (boxShown != nullptr) {
        SetEvent(boxShown);
        WaitForSingleObject(boxClosed, 60000);
    }
    return IDOK;
}

} // namespace

// The library calls MessageBoxW through this import slot. Defined here, it
// takes the place of user32's in the test program, and the recorder stands in
// for the box, which nobody would be there to close. The slot's 32-bit name
// carries the underscore and the @N of __stdcall.
#if defined(_WIN64)
extern "C" decltype(&MessageBoxW) messageBoxImport asm("__imp_MessageBoxW");
#else
extern "C" decltype(&MessageBoxW) messageBoxImport asm("__imp__MessageBoxW@16");
#endif
decltype(&MessageBoxW) messageBoxImport = &RecordMessageBox;

std::optional<std::size_t> ProviderCallsDuring(const std::function<void()>& call)
{
    call();
    return std::nullopt;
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

void HoldMessagesWhile(
    const std::function<void()>& shownCall, const std::function<void()>& meanwhile, std::string& shown)
{
    shownMessages = &shown;
    boxShown = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    boxClosed = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread showing(shownCall);
    EXPECT_EQ(WaitForSingleObject(boxShown, 30000), WAIT_OBJECT_0) << "the message was not shown";
    meanwhile();
    SetEvent(boxClosed);
    showing.join();
    CloseHandle(boxShown);
    CloseHandle(boxClosed);
    boxShown = boxClosed = nullptr;
    shownMessages = nullptr;
}
