// A destination file while a call writes it: the folder that holds the file,
// opened once, the file's name there, and how the written bytes take their
// place. Written directly, it has nothing to put in place.
#pragma once

#include <climits>
#include <cstdio>

struct DestinationFile {
    std::FILE* stream = nullptr;
    int folder = -1;
    char name[NAME_MAX + 1] = "";
    // The stream writes an unnamed file, which the commit links in: straight
    // to name where there was no file, or over the old one through a name of
    // its own that lasts one rename.
    bool unnamed = false;
    bool replaces = false;
};

// Gives file exactly the extended attributes of old, its access control list
// among them, and takes away those old lacks. False, with errno, on failure.
bool CopyAttributes(int old, int file);
