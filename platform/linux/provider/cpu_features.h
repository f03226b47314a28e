// What the processor we run on offers beyond the baseline the library is
// built for.
#pragma once

bool ProcessorRunsAvx2();
// AVX-512 with its byte and word instructions (F and BW).
bool ProcessorRunsAvx512();
