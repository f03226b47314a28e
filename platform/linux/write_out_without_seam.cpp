// The write-out's hook in the shipped library and the Python module: no test
// arms a failure there.
#include "write_out_seam.h"

bool InjectedWriteOutFailure(int&)
{
    return false;
}
