// A destination file while a call writes it: the full names of the file and
// of the temporary beside it, empty when the file is written directly.
#pragma once

#include <windows.h>

#include <cstdio>

#include "long_names.h"

struct DestinationFile {
    std::FILE* stream = nullptr;
    bool replaces = false;
    // The system deletes the temporary when its handle closes, unless told
    // otherwise at the commit.
    bool deletedWhenClosed = false;
    wchar_t name[kFullNameChars] = L"";
    wchar_t temporary[kFullNameChars] = L"";
};
