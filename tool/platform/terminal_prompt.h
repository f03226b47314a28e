// Asking the person at the controlling terminal for a password, without echo.
// The terminal is /dev/tty, not standard input, which may carry the data.
#pragma once

#include "secret_buffer.h"

// Whether the process has a controlling terminal to ask on.
bool TerminalAvailable();

// Shows question on the terminal and reads one line with echo turned off,
// without its newline. Echo comes back even when a signal ends the process
// meanwhile. Reports and returns false when the terminal fails.
bool AskWithoutEcho(const char* question, SecretBuffer& answer);
