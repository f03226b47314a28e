// A destination file while a call writes it: the folder that holds the file
// (the target of a symbolic link), the file's name there, and the temporary
// beside it. Written directly, it has no folder.
#pragma once

#include <climits>
#include <cstdio>

struct DestinationFile {
    std::FILE* stream = nullptr;
    int folder = -1;
    char name[NAME_MAX + 1] = "";
    // Empty while the temporary has no name: it is then created unnamed and
    // given one only at the commit, or has none because there is none.
    char temporary[NAME_MAX + 1] = "";
    bool unnamed = false;
};
