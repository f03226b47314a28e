// The provider's state: its key containers and the entries behind its
// handles. Fixed tables, so that no call allocates; each kind of handle has
// its own range, so a handle of one kind given as another is refused.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cbc.h"
#include "md5.h"
#include "rc2.h"

constexpr std::size_t kTableSize = 16;
constexpr std::uintptr_t kContextRange = 0x1000;
constexpr std::uintptr_t kHashRange = 0x2000;
constexpr std::uintptr_t kKeyRange = 0x3000;

constexpr std::size_t kMaxContainers = 8;
constexpr std::size_t kContainerNameCapacity = 260;

struct Container {
    bool exists;
    wchar_t name[kContainerNameCapacity];
};

struct Context {
    bool open;
};

struct Hash {
    bool open;
    bool finished;
    Md5State state;
    std::uint8_t digest[kMd5DigestSize];
};

struct Key {
    bool open;
    Rc2Schedule schedule;
    CbcChain chain;
};

struct ProviderTables {
    Container containers[kMaxContainers];
    Context contexts[kTableSize];
    Hash hashes[kTableSize];
    Key keys[kTableSize];
};

extern ProviderTables providerTables;
