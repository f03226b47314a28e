#include "cpu_features.h"

bool ProcessorRunsAvx2()
{
#if defined(__x86_64__) || defined(__i386__)
    // The first decryption may come while a host's static data are being set
    // up, possibly before the runtime's own start-up has read the processor.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}
