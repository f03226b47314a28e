#include "progress.h"

#include <chrono>
#include <cstdio>

#include "descriptors.h"
#include "host_system.h"
#include "tool_messages.h"

namespace {

// "Several MiB": below this a call is over before a display would be read.
constexpr std::uint64_t kLargeWork = 4u << 20;
constexpr int kBarWidth = 40;
constexpr auto kRefresh = std::chrono::milliseconds(100);

void WriteAll(int descriptor, const char* bytes, std::size_t count)
{
    while (count > 0) {
        const std::ptrdiff_t written = WriteDescriptor(descriptor, bytes, count);
        if (written <= 0) return;
        bytes += written;
        count -= std::size_t(written);
    }
}

} // namespace

bool CountingSource::Read(std::uint8_t* bytes, std::size_t capacity, std::size_t& count, bool& last)
{
    const bool read = counted_.Read(bytes, capacity, count, last);
    done_ += count;
    return read;
}

Progress::Progress(std::uint64_t inputSize, const std::atomic<std::uint64_t>* done, int screen)
    : inputSize_(inputSize)
    , done_(done)
{
    if (inputSize < kLargeWork || screen < 0 || LinesAreHeld() || !IsTerminal(screen)) return;
    screen_ = screen;
    display_ = std::thread([this] { Show(); });
}

Progress::~Progress()
{
    if (screen_ < 0) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    stopRequested_.notify_one();
    display_.join();
    WriteAll(screen_, "\r\033[K", 4);
}

void Progress::Show()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (unsigned frame = 0; !stopping_; ++frame) {
        Draw(frame);
        stopRequested_.wait_for(lock, kRefresh, [this] { return stopping_; });
    }
}

void Progress::Draw(unsigned frame)
{
    char line[128];
    int length = 0;
    if (done_ != nullptr) {
        const std::uint64_t done = done_->load();
        const unsigned percent = unsigned(done >= inputSize_ ? 100 : 100 * done / inputSize_);
        const int filled = int(percent) * kBarWidth / 100;
        length = std::snprintf(line, sizeof line, "\r[%.*s%*s] %3u%%  %.1f MiB", filled,
            "########################################", kBarWidth - filled, "", percent,
            double(done) / (1u << 20));
    } else {
        length = std::snprintf(line, sizeof line, "\rworking %c", "|/-\\"[frame % 4]);
    }
    WriteAll(screen_, line, std::size_t(length));
}
