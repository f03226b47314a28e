/*
 * Decrypts long CBC messages on several threads. A key's crew is made at the first message worth
 * two threads and kept for later ones, while a process-wide count holds all crews together to the
 * processors available. For each message the caller cuts the blocks into slices, wakes the
 * helpers, decrypts slice 0 itself and waits for the rest. The guard covers the round number, the
 * count of unfinished slices and the stop flag.
 */
#include "cbc_decrypt_slices.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <system_error>

namespace {

// Threads that every key's crew in the process holds, their calling threads
// included.
std::atomic<unsigned> threadsInCrews {0};

// A failed query counts as one processor, too few for TakeThreads to grant a crew.
unsigned ProcessorsOfProcess()
{
    cpu_set_t processors;
    if (sched_getaffinity(0, sizeof processors, &processors) != 0) return 1;
    return unsigned(std::max(1, CPU_COUNT(&processors)));
}

// Takes up to wanted threads from what the processors leave free, or none
// when fewer than two are free.
unsigned TakeThreads(unsigned wanted)
{
    const unsigned processors = ProcessorsOfProcess();
    unsigned held = threadsInCrews.load(std::memory_order_relaxed);
    unsigned taken;
    // With 8 processors and 6 threads held, a wish for 4 gets 2; with 7 held it gets none. A
    // failed exchange reloads held, so the share is worked out afresh.
    do {
        const unsigned free = held < processors ? processors - held : 0;
        taken = std::min(wanted, free);
        if (taken < 2) return 0;
    } while (!threadsInCrews.compare_exchange_weak(held, held + taken, std::memory_order_relaxed));
    return taken;
}

void GiveBackThreads(unsigned taken)
{
    threadsInCrews.fetch_sub(taken, std::memory_order_relaxed);
}

// A crew of up to wanted threads, its calling thread included, or null when
// fewer than two are free; threads that could not be started are given back.
SliceCrew* MakeCrew(unsigned wanted)
{
    const unsigned taken = TakeThreads(wanted);
    if (taken == 0) return nullptr;
    SliceCrew* crew = new (std::nothrow) SliceCrew(taken - 1);
    GiveBackThreads(taken - (crew != nullptr ? crew->Threads() : 0));
    return crew;
}

} // namespace

SliceCrew::SliceCrew(unsigned helpers)
{
    helpers = std::min(helpers, kMaxCrewThreads - 1);
    for (; helpers_ < helpers; ++helpers_) {
        try {
            // Slice 0 belongs to the calling thread, so helper i works on slice i + 1.
            threads_[helpers_] = std::thread(&SliceCrew::Help, this, helpers_ + 1);
        } catch (const std::system_error&) {
            // The crew goes on with the helpers already started.
            break;
        }
    }
}

SliceCrew::~SliceCrew()
{
    {
        const std::lock_guard<std::mutex> lock(guard_);
        stopping_ = true;
    }
    workGiven_.notify_all();
    for (unsigned i = 0; i < helpers_; ++i) threads_[i].join();
}

void SliceCrew::Decrypt(const Rc2Schedule& schedule, CbcChain& chain, std::uint8_t* data, std::size_t blocks)
{
    const unsigned slices = Threads();
    std::size_t start = 0;
    for (unsigned i = 0; i < slices; ++i) {
        Slice& slice = slices_[i];
        // The first slices take the remainder: 10 blocks over 4 slices make 3, 3, 2 and 2.
        slice.blocks = blocks / slices + (i < blocks % slices ? 1 : 0);
        slice.data = data + start * kCipherBlock;
        if (i == 0)
            slice.chain = chain;
        else if (start > 0)
            std::memcpy(slice.chain.value, slice.data - kCipherBlock, kCipherBlock);
        start += slice.blocks;
    }
    // This block and the slices' chaining values must be copied before any thread starts, because
    // decryption overwrites the ciphertext they come from.
    if (blocks > 0) std::memcpy(chain.value, data + (blocks - 1) * kCipherBlock, kCipherBlock);
    {
        const std::lock_guard<std::mutex> lock(guard_);
        schedule_ = &schedule;
        slicesLeft_ = helpers_;
        ++round_;
    }
    workGiven_.notify_all();
    CbcDecrypt(schedule, slices_[0].chain, slices_[0].data, slices_[0].blocks);
    std::unique_lock<std::mutex> lock(guard_);
    // Helpers use the caller's schedule and data, so the call may not return before the last one
    // is done.
    workDone_.wait(lock, [this] { return slicesLeft_ == 0; });
}

void SliceCrew::Help(unsigned index)
{
    unsigned roundDone = 0;
    std::unique_lock<std::mutex> lock(guard_);
    for (;;) {
        // Comparing rounds catches work given before this helper began to wait, and keeps it from
        // doing one round twice.
        workGiven_.wait(lock, [&] { return stopping_ || round_ != roundDone; });
        if (stopping_) return;
        roundDone = round_;
        Slice& slice = slices_[index];
        const Rc2Schedule& schedule = *schedule_;
        // Unlocked while decrypting, or the helpers would run one after another.
        lock.unlock();
        if (slice.blocks > 0) CbcDecrypt(schedule, slice.chain, slice.data, slice.blocks);
        lock.lock();
        if (--slicesLeft_ == 0) workDone_.notify_one();
    }
}

void CbcDecryptOnCrew(
    SliceCrew*& crew, const Rc2Schedule& schedule, CbcChain& chain, std::uint8_t* data, std::size_t blocks)
{
    const std::size_t worth = std::min<std::size_t>(blocks / kBlocksPerThread, kMaxCrewThreads);
    if (crew == nullptr && worth >= 2) crew = MakeCrew(unsigned(worth));
    if (crew == nullptr || worth < 2)
        CbcDecrypt(schedule, chain, data, blocks);
    else
        crew->Decrypt(schedule, chain, data, blocks);
}

void StopSliceCrew(SliceCrew*& crew)
{
    if (crew == nullptr) return;
    // The size must be read before the crew is deleted.
    GiveBackThreads(crew->Threads());
    delete crew;
    crew = nullptr;
}
