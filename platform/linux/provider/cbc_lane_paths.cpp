#include "cbc_lane_paths.h"

#include "cpu_features.h"

namespace {

const LanePaths kNoLanes {nullptr, nullptr};

const LanePaths& Offered(const LanePaths& paths, bool processorRunsThem)
{
    return processorRunsThem ? paths : kNoLanes;
}

} // namespace

CbcDecryptPath CbcDecryptSimdLanesPath()
{
    return Offered(kAvx2LanePaths, ProcessorRunsAvx2()).decrypt;
}

CbcDecryptPath CbcDecryptAvx512LanesPath()
{
    return Offered(kAvx512LanePaths, ProcessorRunsAvx512()).decrypt;
}

CbcEncryptMessagesPath CbcEncryptMessagesAvx2LanesPath()
{
    return Offered(kAvx2LanePaths, ProcessorRunsAvx2()).encryptMessages;
}

CbcEncryptMessagesPath CbcEncryptMessagesAvx512LanesPath()
{
    return Offered(kAvx512LanePaths, ProcessorRunsAvx512()).encryptMessages;
}
