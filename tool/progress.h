// A progress display on standard error while one blocking library call runs:
// a bar from the size the destination file has reached, or a spinner when the
// destination is a text in memory. Only for large work and only when standard
// error is a terminal; otherwise it does nothing at all.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

class Progress {
public:
    // watchedFile may be null (a text destination); expectedSize is the
    // destination's final size as far as it can be known beforehand.
    Progress(std::uint64_t inputSize, const char* watchedFile, std::uint64_t expectedSize);
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;
    // Stops, clears the display, then passes on what the library wrote to
    // standard error meanwhile.
    ~Progress();

private:
    void Show();
    void Draw(unsigned frame);

    std::string watchedFile_;
    std::uint64_t expectedSize_ = 0;
    int terminal_ = -1; // standard error as it was, where the display goes
    int libraryMessages_ = -1; // standard error while the display runs
    std::mutex mutex_;
    std::condition_variable stopRequested_;
    bool stopping_ = false;
    std::thread display_;
};
