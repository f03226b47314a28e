#include <windows.h>

#include "platform.h"

void WipeSecret(void* bytes, std::size_t size)
{
    SecureZeroMemory(bytes, size);
}
