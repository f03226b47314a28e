#include <string.h>

#include "wipe.h"

void WipeSecret(void* bytes, std::size_t size)
{
    // An empty buffer may have no storage at all (an empty vector's data()).
    if (size == 0) return;
    explicit_bzero(bytes, size);
}
