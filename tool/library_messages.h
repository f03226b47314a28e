// The library writes its failure message to standard error in the middle of
// a call. It is caught here, so that the tool's own message, which names the
// file and says what went wrong, comes first and carries it.
#pragma once

#include <string>

class LibraryMessages {
public:
    // Standard error goes to a file from here on.
    LibraryMessages();
    LibraryMessages(const LibraryMessages&) = delete;
    LibraryMessages& operator=(const LibraryMessages&) = delete;
    ~LibraryMessages();

    // Standard error as it was, for a progress display meanwhile; -1 when
    // nothing is caught.
    int Screen() const { return screen_; }

    // Gives standard error back; the caught lines joined by "; ".
    std::string Release();

private:
    int screen_ = -1;
    int caught_ = -1;
};
