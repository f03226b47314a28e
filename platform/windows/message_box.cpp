// No owner window, the system's default caption, an OK button and no icon.
#include <windows.h>

#include "platform.h"

void ShowMessage(const wchar_t* message)
{
    MessageBoxW(nullptr, message, nullptr, MB_OK);
}
