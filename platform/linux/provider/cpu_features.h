// What the processor we run on offers beyond the baseline the library is
// built for. With CORVANEL_PORTABLE_PATHS=1 in the environment it offers
// nothing, so that a machine with the extensions runs the paths of one
// without them; the paths give the same bytes, so only a tester has reason
// to choose.
#pragma once

bool ProcessorRunsAvx2();
// AVX-512 with its byte and word instructions (F and BW).
bool ProcessorRunsAvx512();
