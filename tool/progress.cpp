#include "progress.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

// "Several MiB": below this a call is over before a display would be read.
constexpr std::uint64_t kLargeWork = 4u << 20;
constexpr int kBarWidth = 40;
constexpr auto kRefresh = std::chrono::milliseconds(100);

void WriteAll(int descriptor, const char* bytes, std::size_t count)
{
    while (count > 0) {
        const ssize_t written = write(descriptor, bytes, count);
        if (written <= 0) return;
        bytes += written;
        count -= std::size_t(written);
    }
}

// The library's failure message goes to standard error in the middle of the
// call; a file catches it, so that it is not drawn into the bar's line.
int CatchStandardError()
{
    std::FILE* file = std::tmpfile();
    if (file == nullptr) return -1;
    const int caught = dup(fileno(file));
    std::fclose(file);
    return caught;
}

} // namespace

Progress::Progress(std::uint64_t inputSize, const char* watchedFile, std::uint64_t expectedSize)
    : watchedFile_(watchedFile != nullptr ? watchedFile : "")
    , expectedSize_(expectedSize)
{
    if (inputSize < kLargeWork || isatty(STDERR_FILENO) == 0) return;
    libraryMessages_ = CatchStandardError();
    if (libraryMessages_ < 0) return;
    terminal_ = dup(STDERR_FILENO);
    dup2(libraryMessages_, STDERR_FILENO);
    display_ = std::thread([this] { Show(); });
}

Progress::~Progress()
{
    if (terminal_ < 0) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    stopRequested_.notify_one();
    display_.join();
    WriteAll(terminal_, "\r\033[K", 4);
    dup2(terminal_, STDERR_FILENO);
    close(terminal_);
    char messages[4096];
    lseek(libraryMessages_, 0, SEEK_SET);
    for (ssize_t count; (count = read(libraryMessages_, messages, sizeof messages)) > 0;)
        WriteAll(STDERR_FILENO, messages, std::size_t(count));
    close(libraryMessages_);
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
    struct stat destination { };
    if (!watchedFile_.empty() && stat(watchedFile_.c_str(), &destination) == 0 && expectedSize_ > 0) {
        const std::uint64_t done = std::uint64_t(destination.st_size);
        const unsigned percent = unsigned(done >= expectedSize_ ? 100 : 100 * done / expectedSize_);
        const int filled = int(percent) * kBarWidth / 100;
        length = std::snprintf(line, sizeof line, "\r[%.*s%*s] %3u%%  %.1f MiB", filled,
            "########################################", kBarWidth - filled, "", percent,
            double(done) / (1u << 20));
    } else {
        length = std::snprintf(line, sizeof line, "\rworking %c", "|/-\\"[frame % 4]);
    }
    WriteAll(terminal_, line, std::size_t(length));
}
