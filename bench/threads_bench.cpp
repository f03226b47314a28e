// Small cEncryptText calls from 1, 2, 4, ... threads at once, up to the
// processors the machine has: calls per second over all threads
// (items_per_second), against the wall clock, and the CPU time each call
// took on its thread (cpu_per_call). Calls share nothing but the provider's
// tables, so the rate should grow with the threads as far as there are free
// cores, and the CPU per call stay flat.
#include <benchmark/benchmark.h>

#include <ctime>
#include <thread>

#include "corvanel_encrypt.h"

namespace {

constexpr const char* kSmallText = "Short message."; // 14 bytes

double ThreadCpuSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

void SmallEncryptTextThreads(benchmark::State& state)
{
    char out[CORVANEL_ENCRYPT_TEXT_CAPACITY(14)];
    const double cpuBefore = ThreadCpuSeconds();
    for (auto _ : state) {
        out[0] = 0;
        cEncryptText(kSmallText, out, "benchmark password", 0, 0);
        benchmark::DoNotOptimize(out);
    }
    const double cpu = ThreadCpuSeconds() - cpuBefore;
    state.SetItemsProcessed(state.iterations());
    state.counters["cpu_per_call"]
        = benchmark::Counter(cpu / double(state.iterations()), benchmark::Counter::kAvgThreads);
}
BENCHMARK(SmallEncryptTextThreads)
    ->ThreadRange(1, int(std::thread::hardware_concurrency() > 0 ? std::thread::hardware_concurrency() : 1))
    ->UseRealTime();

} // namespace
