// The format archetype under which the compiler checks the tool's printf-like
// functions against the runtime's printf.
#pragma once

#define CORVANEL_PRINTF_FORMAT printf
