#include <string.h>

#include "platform.h"

void WipeSecret(void* bytes, std::size_t size)
{
    explicit_bzero(bytes, size);
}
