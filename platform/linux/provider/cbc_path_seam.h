// Test seam: makes CbcDecrypt take a chosen path, so that every path runs on
// a machine that would pick only the fastest one. Not part of the exports.
#pragma once

#include "cbc_decrypt_paths.h"

// False, leaving the path as it was, when the processor cannot run path.
bool ForceDecryptPath(DecryptPath path);
// Back to the fastest path the processor runs.
void UseFastestDecryptPath();
DecryptPath ActiveDecryptPath();
