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

#include <pthread.h>

#include <condition_variable>
#include <mutex>

#include "corvanel_encrypt.h"
#include "crypto_api.h"
#include "provider_seam.h"
#include "test_support.h"

namespace {

constexpr int kForks = 200;

// ThreadSanitizer's runtime keeps locks of its own that the forking threads
// may hold, so under it a child can wait inside the sanitizer rather than the
// library (one child in 1,500 once did); the other builds run the test.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define CORVANEL_UNDER_THREAD_SANITIZER 1
#endif
#endif

// The thread inside a container's creation waits there until a fork has
// begun: the fork then always meets the creation's lock taken.
struct ForkGate {
    std::mutex guard;
    std::condition_variable changed;
    bool inside = false;
    bool forking = false;
};
ForkGate gate;

void WaitForTheFork()
{
    std::unique_lock<std::mutex> lock(gate.guard);
    gate.inside = true;
    gate.changed.notify_all();
    gate.changed.wait(lock, [] { return gate.forking; });
    // Long enough for a fork that does not wait for the lock to have copied
    // it taken.
    lock.unlock();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

// Registered after the library's handlers, so it runs before them: the
// creation goes on only once the fork has begun.
void OpenTheGate()
{
    const std::lock_guard<std::mutex> lock(gate.guard);
    gate.forking = true;
    gate.changed.notify_all();
}

bool CreatesContainer(const wchar_t* name)
{
    ProviderHandle context = 0;
    if (!CryptAcquireContextW(
            &context, name, L"Microsoft Base Cryptographic Provider v1.0", kProviderRsaFull, kNewKeySet))
        return false;
    CryptReleaseContext(context, 0);
    return true;
}

// A host forks while another of its threads makes the process's first call,
// which creates the key container under a lock: the child's own calls, a
// first one among them, end.
TEST(Fork, ChildForkedDuringAContainersCreationCanMakeCalls)
{
#ifdef CORVANEL_UNDER_THREAD_SANITIZER
    GTEST_SKIP() << "ThreadSanitizer's own locks are not the library's";
#endif
    TempFolder folder;
    WriteFile(folder.Path("plain"), RandomBytes(2000, 62));
    ASSERT_EQ(pthread_atfork(OpenTheGate, nullptr, nullptr), 0);
    WidenNextContainerCreation(WaitForTheFork);
    std::thread first([] { EXPECT_TRUE(CreatesContainer(L"made before the fork")); });
    {
        std::unique_lock<std::mutex> lock(gate.guard);
        gate.changed.wait(lock, [] { return gate.inside; });
    }
    const pid_t child = ::fork();
    if (child == 0) {
        alarm(5);
        std::string destination = folder.Path("child");
        const bool called = CreatesContainer(L"made in the child")
            && cEncryptFile(folder.Path("plain").c_str(), destination.data(), "fork", 0, 0) == 0;
        _exit(called ? 0 : 1);
    }
    first.join();
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status)) << "the child waited on a lock until its alarm";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Where no seam widens a locked stretch, many forks among calls at work
// meet the locks by chance.
TEST(Fork, ChildForkedWhileOtherThreadsMakeFileCallsCanMakeCalls)
{
#ifdef CORVANEL_UNDER_THREAD_SANITIZER
    GTEST_SKIP() << "ThreadSanitizer's own locks are not the library's";
#endif
#ifdef __SANITIZE_ADDRESS__
    // Its allocator's locks, held by a thread at the fork, can stop a child
    // in malloc; the widened stretch above proves the library's own locks.
    GTEST_SKIP() << "AddressSanitizer's allocator locks are not the library's";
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
    for (int fork = 0; fork < kForks; ++fork) {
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
