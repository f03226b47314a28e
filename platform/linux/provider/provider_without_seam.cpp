// The provider's hook in the shipped library and the Python module: no test
// arms a fault there, so every call goes through.
#include "provider_seam.h"

bool InjectedFailure(ProviderCall, ErrorCode&)
{
    return false;
}

void InjectedCount(ByteCount&)
{
}

void InsideContainerCreation()
{
}
