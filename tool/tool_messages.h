// The tool's own failure messages: one line on standard error, beginning
// with the program's name. The library prints its own messages itself.
#pragma once

// printf-style message.
void ReportFailure(const char* format, ...) __attribute__((format(printf, 1, 2)));

// "corvanel: <what>: <the system's reason for errno>".
void ReportSystemFailure(const char* what);
