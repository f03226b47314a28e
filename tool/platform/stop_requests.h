// The requests to end (Ctrl-C; on Linux INT, TERM, HUP and QUIT) while a
// parallel batch runs: held pending, never taken by a worker, so that a file
// being worked on is finished and put in place, or discarded, before the
// tool ends as asked.
#pragma once

// One at a time, made before the workers start, so that they inherit it.
class StopRequests {
public:
    StopRequests();
    StopRequests(const StopRequests&) = delete;
    StopRequests& operator=(const StopRequests&) = delete;
    // Gives the requests back their usual effect.
    ~StopRequests();

    // Whether one has come; from any thread.
    bool Asked() const;

    // After the workers have ended: ends the tool as the request would have
    // (on Linux, by the same signal, unless it is ignored). Returns when
    // none came.
    void EndIfAsked();
};
