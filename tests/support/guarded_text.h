// A caller's output buffer of exactly the capacity the public header asks
// for, then a guard. It enters a call as the empty string followed by
// non-zero bytes, so that a result without its terminator shows; under
// AddressSanitizer the guard is poisoned, so that a write into it stops the
// program where it happens.
#pragma once

#include <cstddef>
#include <string>

class GuardedText {
public:
    explicit GuardedText(std::size_t capacity);
    ~GuardedText();
    GuardedText(const GuardedText&) = delete;
    GuardedText& operator=(const GuardedText&) = delete;

    char* Buffer() { return storage_; }
    // Whether the guard behind the capacity is as it was given.
    bool GuardIntact() const;
    // Whether a terminator lies within the capacity.
    bool Terminated() const;
    std::string Text() const { return storage_; }

private:
    std::size_t capacity_;
    char* storage_;
};
