// Replaces the test program's array allocation without exceptions (the one
// block decryption makes) and array release, to see whether memory of a
// watched size held only zeros when it was given back.
#pragma once

#include <cstddef>

// From now on, allocations of size bytes are watched; forgets what earlier
// ones showed.
void WatchReleasesOfSize(std::size_t size);

struct WatchedReleases {
    unsigned count; // watched allocations given back since the watch began
    unsigned zeroed; // those of them that held only zeros by then
};

WatchedReleases ReleasesSeen();
