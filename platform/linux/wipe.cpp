/*
 * Zeroes memory through explicit_bzero, which the compiler does not optimize away.
 */
#include <string.h>

#include "wipe.h"

void WipeSecret(void* bytes, std::size_t size)
{
    explicit_bzero(bytes, size);
}
