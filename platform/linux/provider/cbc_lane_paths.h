// The lane paths of one instruction set (cbc_decrypt_paths.h,
// cbc_encrypt_messages_paths.h), each built in a file of its own for its
// instruction set; null where the compiler targets another processor. The
// paths' getters offer them only where the processor runs them.
#pragma once

#include "cbc_decrypt_paths.h"
#include "cbc_encrypt_messages_paths.h"

struct LanePaths {
    CbcDecryptPath decrypt;
    CbcEncryptMessagesPath encryptMessages;
};

extern const LanePaths kAvx2LanePaths;
extern const LanePaths kAvx512LanePaths;
