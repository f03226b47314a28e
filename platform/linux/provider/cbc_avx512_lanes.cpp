#include "cbc_lane_paths.h"

#if defined(__x86_64__)

#include "avx512_lane_vectors.h"
#include "cbc_decrypt_lane_windows.h"
#include "cbc_encrypt_lane_windows.h"

const LanePaths kAvx512LanePaths {
    DecryptInLanes<Avx512LaneVectors>, EncryptMessagesInLanes<Avx512LaneVectors>};

#else

const LanePaths kAvx512LanePaths {nullptr, nullptr};

#endif
