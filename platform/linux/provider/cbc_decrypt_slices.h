// CBC decryption of a long run of blocks on several threads. Each block's
// plaintext needs only its own ciphertext and the one before it, so the run
// is cut into slices, each chained from the ciphertext block in front of it
// (saved before any slice overwrites it) and decrypted on a thread of its
// own.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>

#include "cbc.h"

// 256 KiB a thread: waking one and waiting for it costs some microseconds,
// a hundredth of decrypting that much.
constexpr std::size_t kBlocksPerThread = 32 * 1024;

// More threads than this gain nothing on the machines we run on.
constexpr unsigned kMaxCrewThreads = 64;

// Threads that decrypt for one key, waiting between its decryptions: starting
// threads anew for every call would cost more than their share of the work.
// The key's owner stops them (the destructor joins them) when the key is
// destroyed, so that none outlives the library call that made the key.
class SliceCrew {
public:
    // Starts up to helpers threads; those that cannot be started are left out.
    explicit SliceCrew(unsigned helpers);
    ~SliceCrew();
    SliceCrew(const SliceCrew&) = delete;
    SliceCrew& operator=(const SliceCrew&) = delete;

    // The calling thread and the helpers started.
    unsigned Threads() const { return helpers_ + 1; }

    // Decrypts as CbcDecrypt does, in Threads() slices of whole blocks as
    // equal as they come, the calling thread taking the first; returns once
    // every slice is done. Calls are made one at a time.
    void Decrypt(const Rc2Schedule& schedule, CbcChain& chain, std::uint8_t* data, std::size_t blocks);

private:
    struct Slice {
        CbcChain chain;
        std::uint8_t* data;
        std::size_t blocks;
    };

    void Help(unsigned index);

    std::mutex guard_;
    std::condition_variable workGiven_;
    std::condition_variable workDone_;
    unsigned round_ = 0;
    unsigned slicesLeft_ = 0;
    bool stopping_ = false;
    const Rc2Schedule* schedule_ = nullptr;
    Slice slices_[kMaxCrewThreads];
    std::thread threads_[kMaxCrewThreads];
    unsigned helpers_ = 0;
};

// Decrypts as CbcDecrypt does, on the key's crew where that is worth it:
// runs shorter than two threads' share stay on the calling thread. The first
// run that is long enough makes the crew (crew is null until then), as large
// as the run is worth and as the processors the process may run on allow,
// less the threads that other keys' crews hold; it holds them until
// StopSliceCrew, which the key's destruction calls.
void CbcDecryptOnCrew(
    SliceCrew*& crew, const Rc2Schedule& schedule, CbcChain& chain, std::uint8_t* data, std::size_t blocks);
void StopSliceCrew(SliceCrew*& crew);
