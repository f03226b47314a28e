#include "cbc_lane_paths.h"

#if defined(__x86_64__) || defined(__i386__)

#include "avx2_lane_vectors.h"
#include "cbc_decrypt_lane_windows.h"
#include "cbc_encrypt_lane_windows.h"

const LanePaths kAvx2LanePaths {DecryptInLanes<Avx2LaneVectors>, EncryptMessagesInLanes<Avx2LaneVectors>};

#else

const LanePaths kAvx2LanePaths {nullptr, nullptr};

#endif
