// What the processor we run on offers beyond the baseline the library is
// built for.
#pragma once

bool ProcessorRunsAvx2();
