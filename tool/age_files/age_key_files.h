// The files that hold age keys for the tool: --recipients-file FILE and
// --identity FILE, each read whole once, before any INPUT.
#pragma once

#include <vector>

#include "age_keys.h"

// Appends FILE's recipients; false, reported with the line that is not one,
// when FILE cannot be read or holds none.
bool ReadRecipientsFile(const char* name, std::vector<X25519Recipient>& recipients);

// The same for identities; what was read of FILE is wiped.
bool ReadIdentityFile(const char* name, std::vector<X25519Identity>& identities);
