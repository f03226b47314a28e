// A progress display while one blocking library call runs: a bar from the
// input bytes the core has read so far, counted by a source they pass
// through, or a spinner when their number is not known. Only for large work
// and only on a terminal; otherwise it does nothing at all.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "source.h"

// Counts the bytes read through it, for the display on its own thread.
class CountingSource final : public Source {
public:
    explicit CountingSource(Source& counted)
        : counted_(counted)
    {
    }
    bool Read(std::uint8_t* bytes, std::size_t capacity, std::size_t& count, bool& last) override;
    const std::atomic<std::uint64_t>& Done() const { return done_; }

private:
    Source& counted_;
    std::atomic<std::uint64_t> done_ {0};
};

class Progress {
public:
    // done may be null (the input is a text in memory); screen is where the
    // display goes, -1 for nowhere.
    Progress(std::uint64_t inputSize, const std::atomic<std::uint64_t>* done, int screen);
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;
    // Stops and clears the display.
    ~Progress();

private:
    void Show();
    void Draw(unsigned frame);

    std::uint64_t inputSize_ = 0;
    const std::atomic<std::uint64_t>* done_ = nullptr;
    int screen_ = -1;
    std::mutex mutex_;
    std::condition_variable stopRequested_;
    bool stopping_ = false;
    std::thread display_;
};
