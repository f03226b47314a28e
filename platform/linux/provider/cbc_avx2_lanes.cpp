// The lane paths of CBC built for AVX2, offered only where the processor
// has it.
#include "cbc_decrypt_paths.h"
#include "cbc_encrypt_messages_paths.h"

#if defined(__x86_64__) || defined(__i386__)

#include "avx2_lane_vectors.h"
#include "cbc_decrypt_lane_windows.h"
#include "cbc_encrypt_lane_windows.h"
#include "cpu_features.h"

CbcDecryptPath CbcDecryptSimdLanesPath()
{
    return ProcessorRunsAvx2() ? DecryptInLanes<Avx2LaneVectors> : nullptr;
}

CbcEncryptMessagesPath CbcEncryptMessagesAvx2LanesPath()
{
    return ProcessorRunsAvx2() ? EncryptMessagesInLanes<Avx2LaneVectors> : nullptr;
}

#else

CbcDecryptPath CbcDecryptSimdLanesPath()
{
    return nullptr;
}

CbcEncryptMessagesPath CbcEncryptMessagesAvx2LanesPath()
{
    return nullptr;
}

#endif
