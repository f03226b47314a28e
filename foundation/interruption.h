// What a face built on the core asks between the chunks of a long call:
// whether its host wants the call stopped (a Python program's Ctrl-C). The
// exports have none; their calls run to the end.
#pragma once

class Interruption {
public:
    // True to stop the call, which then fails with the interruption's
    // message, its output discarded as after any failure. Asked on the
    // call's thread, between chunks, never while a chunk is at work.
    virtual bool Requested() = 0;

protected:
    ~Interruption() = default;
};
