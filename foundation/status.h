// The call's one message, or the empty string while nothing has failed.
// Every call has its own, made by the frame for as long as the call runs; a
// call made from inside another's callback (a Python stream's read, say) has
// its own too, and leaves the outer call's message as it was.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr std::size_t kStatusCapacity = 256;

// The message of the call that makes it, the innermost call on its thread
// while it lives: SetStatus writes there. A thread's calls nest, so the
// message it stands in for is its again once it is gone.
class CallStatus {
public:
    CallStatus();
    ~CallStatus();
    CallStatus(const CallStatus&) = delete;
    CallStatus& operator=(const CallStatus&) = delete;

    const wchar_t* Message() const { return message_; }
    bool IsEmpty() const { return message_[0] == 0; }

private:
    friend void SetStatus(const wchar_t* format, std::uint32_t code, std::int32_t count);

    wchar_t message_[kStatusCapacity];
    CallStatus* outer_;
};

// The message the thread's last finished export call left, until its next
// one: what the tests and the fuzzers see of a call that returned 1. No call
// reads it.
extern thread_local wchar_t statusMessage[kStatusCapacity];

// Writes format into the innermost call's message, %x replaced by code in
// lower-case hex without prefix and %d by count in signed decimal. The empty
// format empties the message. Outside any call it writes nowhere.
void SetStatus(const wchar_t* format, std::uint32_t code = 0, std::int32_t count = 0);
