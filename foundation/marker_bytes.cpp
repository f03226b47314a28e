/*
 * Skips leading markers without copying; the result points into the caller's block.
 */
#include "marker_bytes.h"

PlainBytes StripMarkers(const std::uint8_t* block, std::size_t count)
{
    std::size_t markers = 0;
    while (markers < count && block[markers] == kMarker) ++markers;
    return {block + markers, count - markers};
}
