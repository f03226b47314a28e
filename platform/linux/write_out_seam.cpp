#include "write_out_seam.h"

#include <atomic>

namespace {

std::atomic<int> armedError {0};

} // namespace

void FailNextWriteOut(int error)
{
    armedError.store(error);
}

bool InjectedWriteOutFailure(int& error)
{
    error = armedError.exchange(0);
    return error != 0;
}
