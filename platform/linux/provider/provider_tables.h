// The provider's state: its key containers and the entries behind its
// handles, shared by every thread. Fixed tables, so that no call allocates;
// each kind of handle has its own range, so a handle of one kind given as
// another is refused.
//
// No lock is held while a call works with its entries: a handle belongs to
// the call that obtained it, so only taking and giving back an entry is
// shared, through its atomic open flag. Each entry has a cache line of its
// own, so that calls on different cores do not disturb each other.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "cbc.h"
#include "cbc_decrypt_slices.h"
#include "md5.h"
#include "rc2.h"

// Entries of each kind, one of each per call at work: calls beyond this many
// at once fail with kErrorNoMemory.
constexpr std::size_t kTableSize = 1024;
constexpr std::uintptr_t kContextRange = 0x1000;
constexpr std::uintptr_t kHashRange = 0x2000;
constexpr std::uintptr_t kKeyRange = 0x3000;
static_assert(kTableSize <= kHashRange - kContextRange, "the ranges of the handle kinds overlap");

constexpr std::size_t kMaxContainers = 8;
constexpr std::size_t kContainerNameCapacity = 260;

// A container's name is written before it is published as existing, and it
// is never changed while it exists; creating takes the containers' lock.
struct Container {
    std::atomic<bool> exists;
    wchar_t name[kContainerNameCapacity];
};

struct ContextState { };

struct HashState {
    bool finished;
    Md5State md5;
    std::uint8_t digest[kMd5DigestSize];
};

struct KeyState {
    Rc2Schedule schedule;
    CbcChain chain;
    SliceCrew* crew; // null until a long decryption makes it
};

template <typename State> struct alignas(64) Entry {
    std::atomic<bool> open;
    State state;
};

using Context = Entry<ContextState>;
using Hash = Entry<HashState>;
using Key = Entry<KeyState>;

struct ProviderTables {
    Container containers[kMaxContainers];
    Context contexts[kTableSize];
    Hash hashes[kTableSize];
    Key keys[kTableSize];
};

extern ProviderTables providerTables;
