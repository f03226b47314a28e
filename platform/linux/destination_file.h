// A destination file while a call writes it: the folder that holds the file,
// opened once, the file's name there, and how the written bytes take their
// place. Written directly, it has nothing to put in place.
#pragma once

#include <climits>
#include <cstdio>

enum class Placing {
    kDirect, // the stream writes the file itself
    kLinkIn, // an unnamed file, linked in at the name, where there was none
    kReplace, // an unnamed file, renamed over the old one, which it replaces
    kCopyInto, // an unnamed file, copied into the old one, which keeps its names
};

struct DestinationFile {
    std::FILE* stream = nullptr;
    int folder = -1;
    char name[NAME_MAX + 1] = "";
    Placing placing = Placing::kDirect;
    // The old file, open for writing, while it is replaced or copied into.
    int old = -1;
};
