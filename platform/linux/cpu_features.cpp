/*
 * Answers at run time on x86, and false on other processors.
 */
#include "cpu_features.h"

bool ProcessorRunsAvx2()
{
#if defined(__x86_64__) || defined(__i386__)
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}
