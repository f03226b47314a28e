// The lane paths of CBC built for AVX-512 (F and BW), offered only where the processor
// has it.
#include "cbc_decrypt_paths.h"
#include "cbc_encrypt_messages_paths.h"

#if defined(__x86_64__)

#include "avx512_lane_vectors.h"
#include "cbc_decrypt_lane_windows.h"
#include "cbc_encrypt_lane_windows.h"
#include "cpu_features.h"

CbcDecryptPath CbcDecryptAvx512LanesPath()
{
    return ProcessorRunsAvx512() ? DecryptInLanes<Avx512LaneVectors> : nullptr;
}

CbcEncryptMessagesPath CbcEncryptMessagesAvx512LanesPath()
{
    return ProcessorRunsAvx512() ? EncryptMessagesInLanes<Avx512LaneVectors> : nullptr;
}

#else

CbcDecryptPath CbcDecryptAvx512LanesPath()
{
    return nullptr;
}

CbcEncryptMessagesPath CbcEncryptMessagesAvx512LanesPath()
{
    return nullptr;
}

#endif
