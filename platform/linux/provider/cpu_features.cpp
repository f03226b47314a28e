#include "cpu_features.h"

#if defined(__x86_64__) || defined(__i386__)

#include <cstdlib>

namespace {

bool PortablePathsForced()
{
    const char* forced = std::getenv("CORVANEL_PORTABLE_PATHS");
    return forced != nullptr && forced[0] == '1' && forced[1] == 0;
}

// The first cipher call may come while a host's static data are being set
// up, possibly before the runtime's own start-up has read the processor.
bool ProcessorRuns(bool (*supports)())
{
    if (PortablePathsForced()) return false;
    __builtin_cpu_init();
    return supports();
}

} // namespace

bool ProcessorRunsAvx2()
{
    return ProcessorRuns([] { return __builtin_cpu_supports("avx2") != 0; });
}

bool ProcessorRunsAvx512()
{
    // The lanes need 16-bit elements (BW); the runtime check also asks the
    // operating system whether it keeps the registers, and under valgrind the
    // processor reports no AVX-512 at all.
    return ProcessorRuns([] { return __builtin_cpu_supports("avx512bw") != 0; });
}

#else

bool ProcessorRunsAvx2()
{
    return false;
}

bool ProcessorRunsAvx512()
{
    return false;
}

#endif
