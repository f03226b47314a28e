// Test seam of the destination's commit: not part of the library's exports.
// A write-out that fails (a full quota, a server gone, a disk that reports an
// error) cannot be produced on demand on a local file system, so a test arms
// the next one to fail instead.
#pragma once

// The next write-out of a destination reports error (errno) without writing
// anything out, once.
void FailNextWriteOut(int error);

// Called by the commit before each write-out: true, with the error to report,
// when a test armed a failure.
bool InjectedWriteOutFailure(int& error);
