// A host with threads at work in the library forks (as Python's
// multiprocessing does): the child's own calls must not wait for a lock that
// a thread it does not have held at the fork.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "corvanel_encrypt.h"
#include "test_support.h"

namespace {

// ThreadSanitizer's runtime keeps locks of its own that the forking threads
// may hold, so under it a child can wait inside the sanitizer rather than the
// library (one child in 1,500 once did); the other builds run the test.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define CORVANEL_UNDER_THREAD_SANITIZER 1
#endif
#endif

TEST(Fork, ChildForkedWhileOtherThreadsMakeFileCallsCanMakeCalls)
{
#ifdef CORVANEL_UNDER_THREAD_SANITIZER
    GTEST_SKIP() << "ThreadSanitizer's own locks are not the library's";
#endif
    TempFolder folder;
    WriteFile(folder.Path("plain"), RandomBytes(2000, 61));
    std::atomic<bool> done {false};
    std::vector<std::thread> hosts;
    for (int thread = 0; thread < 4; ++thread)
        hosts.emplace_back([&, thread] {
            std::string destination = folder.Path("thread " + std::to_string(thread));
            while (!done) cEncryptFile(folder.Path("plain").c_str(), destination.data(), "fork", 0, 0);
        });
    int stuck = 0;
    int failed = 0;
    for (int fork = 0; fork < 1500; ++fork) {
        const pid_t child = ::fork();
        if (child == 0) {
            // A child that waits on a lock forever ends by the alarm.
            alarm(5);
            std::string destination = folder.Path("child " + std::to_string(getpid()));
            _exit(cEncryptFile(folder.Path("plain").c_str(), destination.data(), "fork", 0, 0));
        }
        int status = 0;
        waitpid(child, &status, 0);
        stuck += WIFSIGNALED(status) ? 1 : 0;
        failed += WIFEXITED(status) && WEXITSTATUS(status) != 0 ? 1 : 0;
    }
    done = true;
    for (std::thread& host : hosts) host.join();
    EXPECT_EQ(stuck, 0);
    EXPECT_EQ(failed, 0);
}

} // namespace
