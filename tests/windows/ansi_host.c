/* A legacy host: it holds its strings in the system's ANSI code page, as
 * VB6, VBA, Delphi and char* hosts do, and hands those bytes to the DLL.
 * ansi_host PASSWORD SOURCE DESTINATION encrypts SOURCE into DESTINATION. */
#include <windows.h>

#include <stdio.h>

#include "corvanel_encrypt.h"

static int InAnsiCodePage(const wchar_t* wide, char* narrow, int capacity)
{
    return WideCharToMultiByte(CP_ACP, 0, wide, -1, narrow, capacity, NULL, NULL) > 0;
}

int main(void)
{
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    char password[256];
    char source[MAX_PATH];
    char destination[MAX_PATH];
    if (arguments == NULL || count != 4 || !InAnsiCodePage(arguments[1], password, sizeof password)
        || !InAnsiCodePage(arguments[2], source, sizeof source)
        || !InAnsiCodePage(arguments[3], destination, sizeof destination)) {
        fprintf(stderr, "usage: ansi_host PASSWORD SOURCE DESTINATION\n");
        return 2;
    }
    return cEncryptFile(source, destination, password, 0, 0);
}
