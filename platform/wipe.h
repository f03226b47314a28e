// The one way secrets are wiped, shared by the library and what is linked
// beside it (the tool and its age framing).
#pragma once

#include <cstddef>

// Zeroes secrets in a way the compiler may not drop as a dead store.
void WipeSecret(void* bytes, std::size_t size);
