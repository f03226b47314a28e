// Small cEncryptText calls from 1, 2, 4 and 8 threads at once: calls per
// second over all threads (items_per_second), against the wall clock. Calls
// share nothing but the provider's tables, so the rate should grow with the
// threads as far as there are free cores.
#include <benchmark/benchmark.h>

#include "corvanel_encrypt.h"

namespace {

constexpr const char* kSmallText = "Short message."; // 14 bytes

void SmallEncryptTextThreads(benchmark::State& state)
{
    char out[CORVANEL_ENCRYPT_TEXT_CAPACITY(14)];
    for (auto _ : state) {
        out[0] = 0;
        cEncryptText(kSmallText, out, "benchmark password", 0, 0);
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(SmallEncryptTextThreads)->ThreadRange(1, 8)->UseRealTime();

} // namespace
