// The tool's exit statuses, which scripts test.
#pragma once

constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1; // the operation failed; one line on standard error says why
constexpr int kExitUsage = 2; // the command line was wrong; a usage line follows the reason
