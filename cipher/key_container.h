// The provider context for the library's key container.
#pragma once

#include "crypto_api.h"

// Opens the container, creating it when it is missing (its first use). On
// failure sets the message and leaves context zero.
bool OpenKeyContainer(ProviderHandle& context);
