/*
 * Zeroes memory through SecureZeroMemory, which the optimizer does not remove.
 */
#include <windows.h>

#include "wipe.h"

void WipeSecret(void* bytes, std::size_t size)
{
    SecureZeroMemory(bytes, size);
}
