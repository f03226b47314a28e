// The tool is built with MinGW's own printf (__USE_MINGW_ANSI_STDIO), which
// knows %zu as C99 has it; the system runtime's printf, which the compiler
// checks "printf" formats against here, does not.
#pragma once

#define CORVANEL_PRINTF_FORMAT gnu_printf
