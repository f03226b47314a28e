// A destination file while a call writes it: the name of the file and of the
// temporary beside it, empty when the file is written directly.
#pragma once

#include <windows.h>

#include <cstdio>

struct DestinationFile {
    std::FILE* stream = nullptr;
    const wchar_t* name = nullptr;
    bool replaces = false;
    wchar_t temporary[MAX_PATH] = L"";
};
