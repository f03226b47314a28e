/*
 * Puts an output buffer and a 64-byte guard into one heap block, so that a write past the capacity
 * lands in bytes whose value is known. A test hands Buffer to a call and afterwards asks whether
 * the guard is unchanged.
 */
#include "guarded_text.h"

#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#define CORVANEL_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CORVANEL_ADDRESS_SANITIZER 1
#endif
#endif

#ifdef CORVANEL_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#else
#define ASAN_POISON_MEMORY_REGION(address, size) ((void)(address), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(address, size) ((void)(address), (void)(size))
#endif

namespace {

constexpr std::size_t kGuardBytes = 64;
constexpr char kGuardByte = 0x5a;
constexpr char kUnwrittenByte = 0x3c;

} // namespace

GuardedText::GuardedText(std::size_t capacity)
    : capacity_(capacity)
    , storage_(new char[capacity + kGuardBytes])
{
    std::memset(storage_, kUnwrittenByte, capacity_);
    // With a capacity of 0 this byte belongs to the guard, so the guard must be filled afterwards.
    storage_[0] = 0;
    std::memset(storage_ + capacity_, kGuardByte, kGuardBytes);
    ASAN_POISON_MEMORY_REGION(storage_ + capacity_, kGuardBytes);
}

GuardedText::~GuardedText()
{
    // The block goes back to the allocator without poison left by this class.
    ASAN_UNPOISON_MEMORY_REGION(storage_ + capacity_, kGuardBytes);
    delete[] storage_;
}

bool GuardedText::GuardIntact() const
{
    // Reading poisoned bytes would itself stop the program, so the poison is lifted for the
    // comparison and then put back.
    ASAN_UNPOISON_MEMORY_REGION(storage_ + capacity_, kGuardBytes);
    bool intact = true;
    for (std::size_t i = 0; i < kGuardBytes; ++i) intact = intact && storage_[capacity_ + i] == kGuardByte;
    ASAN_POISON_MEMORY_REGION(storage_ + capacity_, kGuardBytes);
    return intact;
}

bool GuardedText::Terminated() const
{
    return std::memchr(storage_, 0, capacity_) != nullptr;
}
