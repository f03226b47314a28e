#include "parallel_files.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include "stop_requests.h"
#include "tool_messages.h"

namespace {

struct FileLines {
    HeldLines held;
    bool finished = false;
};

// Shared by the workers and the thread that writes the lines.
class Schedule {
public:
    Schedule(std::size_t count, const std::function<void(std::size_t)>& work, const StopRequests& requests)
        : files_(count)
        , work_(work)
        , requests_(requests)
    {
    }

    void Work()
    {
        for (;;) {
            // A request to end is looked for before each file is taken, so
            // that none is started once it has come.
            if (requests_.Asked()) return;
            const std::size_t index = next_++;
            if (index >= files_.size()) return;
            HoldLinesOfThisThread(&files_[index].held);
            work_(index);
            HoldLinesOfThisThread(nullptr);
            std::lock_guard<std::mutex> lock(mutex_);
            files_[index].finished = true;
        }
    }

    // Writes the lines of the finished files that follow those written.
    void WriteReady()
    {
        for (;;) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (written_ == files_.size() || !files_[written_].finished) break;
            }
            WriteHeldLines(files_[written_].held);
            files_[written_].held.lines.clear();
            ++written_;
        }
        std::fflush(stdout);
    }

private:
    std::vector<FileLines> files_;
    const std::function<void(std::size_t)>& work_;
    const StopRequests& requests_;
    std::atomic<std::size_t> next_ {0};
    std::mutex mutex_;
    std::size_t written_ = 0;
};

} // namespace

unsigned ProcessorCount()
{
    return std::max(1u, std::thread::hardware_concurrency());
}

void RunFilesInParallel(std::size_t count, unsigned jobs, const std::function<void(std::size_t)>& work)
{
    if (jobs <= 1 || count <= 1) {
        for (std::size_t i = 0; i < count; ++i) work(i);
        return;
    }
    StopRequests requests;
    Schedule schedule(count, work, requests);
    std::atomic<unsigned> running {0};
    std::vector<std::thread> workers;
    const unsigned threads = unsigned(std::min<std::size_t>(jobs, count));
    running = threads;
    for (unsigned i = 0; i < threads; ++i)
        workers.emplace_back([&] {
            schedule.Work();
            --running;
        });
    while (running > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        schedule.WriteReady();
    }
    for (std::thread& worker : workers) worker.join();
    schedule.WriteReady();
    requests.EndIfAsked();
}
