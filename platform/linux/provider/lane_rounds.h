// The rounds of RC2 on groups of blocks held as lanes of vector registers,
// written once for every instruction set: V is one of the lane types
// (avx2_lane_vectors.h, avx512_lane_vectors.h), included before this file,
// whose Vector holds 16-bit lanes as a vector of the compiler's, so that the
// arithmetic is written as for words, and which names the instruction set
// these functions are built for in CORVANEL_LANE_TARGET. The functions have
// internal linkage, so that each file that includes this has its own, built
// for its own instruction set.
//
// The groups of a window go through each round together: one group's steps
// wait on each other, the groups' do not. The short loops over groups are
// unrolled at every optimisation level: left as loops, their registers go
// through memory and the paths run at half speed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#ifndef CORVANEL_LANE_TARGET
#error "include a lane vector type first"
#endif

namespace {

// (s & a) | (~s & b): each bit of s chooses between a and b.
template <typename Vector> CORVANEL_LANE_TARGET inline Vector Choice(Vector s, Vector a, Vector b)
{
    return (s & a) | (~s & b);
}

// The key word and the old word are summed off the chain that the choice of
// the word just computed starts.
template <int bits, typename Vector>
CORVANEL_LANE_TARGET inline Vector MixStep(Vector word, std::uint16_t key, Vector choice)
{
    const Vector sum = word + key + choice;
    return sum << bits | sum >> (16 - bits);
}

template <int bits, typename Vector>
CORVANEL_LANE_TARGET inline Vector UnmixStep(Vector word, std::uint16_t key, Vector choice)
{
    return (word >> bits | word << (16 - bits)) - key - choice;
}

template <typename V, std::size_t groups>
CORVANEL_LANE_TARGET inline void EncryptGroups(
    typename V::Lanes (&lanes)[groups], const std::uint16_t* k, const typename V::Key& key)
{
    for (int round = 0; round < 16; ++round) {
        const std::uint16_t* words = k + 4 * round;
#pragma GCC unroll 8
        for (typename V::Lanes& b : lanes) {
            b.r0 = MixStep<1>(b.r0, words[0], Choice(b.r3, b.r2, b.r1));
            b.r1 = MixStep<2>(b.r1, words[1], Choice(b.r0, b.r3, b.r2));
            b.r2 = MixStep<3>(b.r2, words[2], Choice(b.r1, b.r0, b.r3));
            b.r3 = MixStep<5>(b.r3, words[3], Choice(b.r2, b.r1, b.r0));
        }
        if (round == 4 || round == 10) {
#pragma GCC unroll 8
            for (typename V::Lanes& b : lanes) {
                b.r0 += V::MashLookup(key, b.r3);
                b.r1 += V::MashLookup(key, b.r0);
                b.r2 += V::MashLookup(key, b.r1);
                b.r3 += V::MashLookup(key, b.r2);
            }
        }
    }
}

template <typename V, std::size_t groups>
CORVANEL_LANE_TARGET inline void DecryptGroups(
    typename V::Lanes (&lanes)[groups], const std::uint16_t* k, const typename V::Key& key)
{
    for (int round = 15; round >= 0; --round) {
        const std::uint16_t* words = k + 4 * round;
#pragma GCC unroll 8
        for (typename V::Lanes& b : lanes) {
            b.r3 = UnmixStep<5>(b.r3, words[3], Choice(b.r2, b.r1, b.r0));
            b.r2 = UnmixStep<3>(b.r2, words[2], Choice(b.r1, b.r0, b.r3));
            b.r1 = UnmixStep<2>(b.r1, words[1], Choice(b.r0, b.r3, b.r2));
            b.r0 = UnmixStep<1>(b.r0, words[0], Choice(b.r3, b.r2, b.r1));
        }
        if (round == 11 || round == 5) {
#pragma GCC unroll 8
            for (typename V::Lanes& b : lanes) {
                b.r3 -= V::MashLookup(key, b.r2);
                b.r2 -= V::MashLookup(key, b.r1);
                b.r1 -= V::MashLookup(key, b.r0);
                b.r0 -= V::MashLookup(key, b.r3);
            }
        }
    }
}

// The blocks of group g of a window of count blocks.
template <typename V> constexpr std::size_t GroupBlocks(std::size_t count, std::size_t g)
{
    const std::size_t first = g * V::kGroupBlocks;
    return count <= first ? 0 : count - first < V::kGroupBlocks ? count - first : V::kGroupBlocks;
}

// The fewest groups that hold count blocks, at most a window's.
template <typename V> constexpr std::size_t GroupsFor(std::size_t count)
{
    const std::size_t groups = (count + V::kGroupBlocks - 1) / V::kGroupBlocks;
    return groups < V::kWindowGroups ? groups : V::kWindowGroups;
}

// Calls window with std::integral_constant of the fewest groups, at most
// groups, that hold count blocks: the rest of a run in one window.
template <typename V, std::size_t groups, typename Window>
CORVANEL_LANE_TARGET inline void InFewestGroups(std::size_t count, const Window& window)
{
    if constexpr (groups > 1)
        if (GroupsFor<V>(count) < groups) return InFewestGroups<V, groups - 1>(count, window);
    window(std::integral_constant<std::size_t, groups>());
}

} // namespace
