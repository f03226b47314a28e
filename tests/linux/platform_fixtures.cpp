// Linux has a device that is always full, and our provider counts its calls.
// A message is one line on standard error.
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

#include "provider_seam.h"
#include "test_support.h"

std::optional<std::size_t> ProviderCallsDuring(const std::function<void()>& call)
{
    StartProviderCallLog();
    call();
    return RecordedProviderCalls().count;
}

std::string FullDevice()
{
    return "/dev/full";
}

std::string MessagesShownBy(const std::function<void()>& call)
{
    TempFolder folder;
    const std::string path = folder.Path("stderr");
    std::fflush(stderr);
    const int saved = dup(2);
    FILE* capture = std::fopen(path.c_str(), "wb");
    dup2(fileno(capture), 2);
    call();
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::fclose(capture);
    return ReadFile(path);
}

// Standard error becomes a pipe with room for a few bytes only: the message's
// first bytes go in, then its writer waits until someone reads.
void HoldMessagesWhile(
    const std::function<void()>& shownCall, const std::function<void()>& meanwhile, std::string& shown)
{
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const int capacity = fcntl(ends[1], F_GETPIPE_SZ);
    const std::string filler(std::size_t(capacity - 4), 'x');
    ASSERT_EQ(write(ends[1], filler.data(), filler.size()), ssize_t(filler.size()));
    std::fflush(stderr);
    const int saved = dup(2);
    dup2(ends[1], 2);
    close(ends[1]);

    std::thread showing(shownCall);
    int unread = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (ioctl(ends[0], FIONREAD, &unread) == 0 && unread < capacity
        && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(unread, capacity) << "the message was not shown";
    meanwhile();

    std::string written;
    std::thread reading([&] {
        char bytes[4096];
        for (ssize_t got; (got = read(ends[0], bytes, sizeof bytes)) > 0;)
            written.append(bytes, std::size_t(got));
    });
    showing.join();
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    reading.join();
    close(ends[0]);
    shown = written.substr(filler.size());
}
