// Decryption in slices on a crew of threads against one thread decrypting
// the whole run: the same bytes and the same chaining value after, for run
// lengths on both sides of every slice edge; and the processors shared out
// among the crews of keys at work at once.
#include <gtest/gtest.h>

#include <sched.h>

#include <cstring>
#include <string>
#include <vector>

#include "cbc.h"
#include "cbc_decrypt_slices.h"
#include "rc2.h"
#include "test_support.h"

namespace {

Rc2Schedule Schedule()
{
    const std::string key = RandomBytes(16, 7);
    Rc2Schedule schedule;
    Rc2ExpandKey(schedule, reinterpret_cast<const std::uint8_t*>(key.data()), key.size(), 40);
    return schedule;
}

// Block counts on both sides of the edges between the slices of a crew of
// threads threads, short runs with empty slices included.
std::vector<std::size_t> BlockCountsAroundSliceEdges(unsigned threads)
{
    std::vector<std::size_t> counts;
    for (std::size_t count = 0; count <= threads + 1; ++count) counts.push_back(count);
    for (std::size_t perSlice : {std::size_t(1), std::size_t(3), std::size_t(1000)})
        for (std::size_t count : {threads * perSlice - 1, threads * perSlice, threads * perSlice + 1})
            counts.push_back(count);
    return counts;
}

TEST(SliceCrew, DecryptsAsOneThreadAtEverySliceEdge)
{
    const Rc2Schedule schedule = Schedule();
    for (unsigned helpers = 0; helpers <= 4; ++helpers) {
        SliceCrew crew(helpers);
        ASSERT_EQ(crew.Threads(), helpers + 1);
        for (std::size_t blocks : BlockCountsAroundSliceEdges(crew.Threads())) {
            const std::string cipher
                = RandomBytes(blocks * kCipherBlock, std::uint32_t(blocks + 100 * helpers));
            CbcChain oneChain;
            std::memcpy(oneChain.value, "chained!", kCipherBlock);
            CbcChain crewChain = oneChain;
            std::string one = cipher;
            std::string sliced = cipher;
            CbcDecrypt(schedule, oneChain, reinterpret_cast<std::uint8_t*>(one.data()), blocks);
            crew.Decrypt(schedule, crewChain, reinterpret_cast<std::uint8_t*>(sliced.data()), blocks);
            const std::string label
                = std::to_string(crew.Threads()) + " threads, " + std::to_string(blocks) + " blocks";
            EXPECT_TRUE(sliced == one) << label;
            EXPECT_EQ(std::memcmp(crewChain.value, oneChain.value, kCipherBlock), 0) << label;
        }
    }
}

unsigned ProcessorsOfProcess()
{
    cpu_set_t processors;
    EXPECT_EQ(sched_getaffinity(0, sizeof processors, &processors), 0);
    return unsigned(CPU_COUNT(&processors));
}

TEST(SliceCrew, KeysAtWorkAtOnceShareTheProcessors)
{
    const unsigned processors = ProcessorsOfProcess();
    if (processors < 4) GTEST_SKIP() << "too few processors to share";
    const Rc2Schedule schedule = Schedule();
    // As long as the run is worth the largest crew there is.
    std::vector<std::uint8_t> run(kMaxCrewThreads * kBlocksPerThread * kCipherBlock);
    const std::size_t blocks = run.size() / kCipherBlock;
    CbcChain chain {};

    SliceCrew* first = nullptr;
    CbcDecryptOnCrew(first, schedule, chain, run.data(), kBlocksPerThread);
    EXPECT_EQ(first, nullptr) << "a run worth one thread made a crew";
    CbcDecryptOnCrew(first, schedule, chain, run.data(), blocks);
    ASSERT_NE(first, nullptr);
    EXPECT_LE(first->Threads(), processors);
    EXPECT_GE(first->Threads(), 2u);

    // The processors the first key's crew leaves free, and no more.
    SliceCrew* second = nullptr;
    CbcDecryptOnCrew(second, schedule, chain, run.data(), blocks);
    const unsigned left = processors - first->Threads();
    if (left < 2)
        EXPECT_EQ(second, nullptr);
    else {
        ASSERT_NE(second, nullptr);
        EXPECT_LE(second->Threads(), left);
    }
    StopSliceCrew(second);

    // Once the first key is done, its threads are free for the next.
    StopSliceCrew(first);
    EXPECT_EQ(first, nullptr);
    SliceCrew* third = nullptr;
    CbcDecryptOnCrew(third, schedule, chain, run.data(), blocks);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->Threads(), std::min(processors, kMaxCrewThreads));
    StopSliceCrew(third);
}

} // namespace
