/*
 * Replaces array new and delete with malloc and free, so that a block can be inspected just before
 * it goes back. A block requested with exactly the watched size is recorded; its release finds the
 * pointer, drops it and counts it. A watched size of 0, as at the start, turns recording off.
 */
#include "released_memory.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

namespace {

std::atomic<std::size_t> watchedSize {0};
std::mutex watchGuard;
// Its storage comes from the non-array operator new, so growing it under watchGuard does not
// re-enter the operators below.
std::vector<void*>* watched; // allocated once, never given back
WatchedReleases seen;

bool AllZero(const void* bytes, std::size_t size)
{
    const auto* begin = static_cast<const unsigned char*>(bytes);
    return std::all_of(begin, begin + size, [](unsigned char b) { return b == 0; });
}

} // namespace

void WatchReleasesOfSize(std::size_t size)
{
    const std::lock_guard<std::mutex> lock(watchGuard);
    if (watched == nullptr) watched = new std::vector<void*>;
    watched->clear();
    seen = {0, 0};
    // Stored last, since a nonzero size makes the operators use the vector without a null check.
    watchedSize.store(size);
}

WatchedReleases ReleasesSeen()
{
    const std::lock_guard<std::mutex> lock(watchGuard);
    return seen;
}

// Every array form is replaced, so that each allocation and release pairs
// malloc with free, also where a sanitizer brings its own operators.
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    // malloc may return null for 0 bytes, which the throwing form would report as exhausted
    // memory.
    void* bytes = std::malloc(size == 0 ? 1 : size);
    const std::size_t watchedAs = watchedSize.load();
    if (bytes != nullptr && watchedAs != 0 && size == watchedAs) {
        const std::lock_guard<std::mutex> lock(watchGuard);
        watched->push_back(bytes);
    }
    return bytes;
}

void* operator new[](std::size_t size)
{
    void* bytes = operator new[](size, std::nothrow);
    if (bytes == nullptr) throw std::bad_alloc();
    return bytes;
}

void operator delete[](void* bytes, std::size_t) noexcept
{
    operator delete[](bytes);
}

void operator delete[](void* bytes, const std::nothrow_t&) noexcept
{
    operator delete[](bytes);
}

void operator delete[](void* bytes) noexcept
{
    const std::size_t size = watchedSize.load();
    if (bytes != nullptr && size != 0) {
        const std::lock_guard<std::mutex> lock(watchGuard);
        const auto found = std::find(watched->begin(), watched->end(), bytes);
        if (found != watched->end()) {
            watched->erase(found);
            ++seen.count;
            if (AllZero(bytes, size)) ++seen.zeroed;
        }
    }
    std::free(bytes);
}
