// The requests to end (Ctrl-C; on Linux INT, TERM, HUP and QUIT) while a
// parallel batch runs: taken by the thread that waits on the workers, never
// by a worker, so that a file being worked on is finished and put in place,
// or discarded, before the tool ends as asked.
#pragma once

#include <chrono>

// One at a time, made before the workers start, so that they inherit it.
class StopRequests {
public:
    StopRequests();
    StopRequests(const StopRequests&) = delete;
    StopRequests& operator=(const StopRequests&) = delete;
    // Gives the requests back their usual effect.
    ~StopRequests();

    // Waits up to timeout for a request; true once one has come.
    bool Wait(std::chrono::milliseconds timeout);

    // After the workers have ended: ends the tool as the request would have
    // (on Linux, by the same signal). Returns only when none came.
    void EndIfAsked();

private:
    int request_ = 0;
};
