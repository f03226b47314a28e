// corvanel: the library's eight operations for people and scripts.
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <new>

#include "command_line.h"
#include "exit_status.h"
#include "subcommands.h"
#include "tool_messages.h"

int main(int argc, char** argv)
{
    try {
        Invocation invocation;
        switch (ParseCommandLine(argc, argv, invocation)) {
        case Parsed::kDone:
            return kExitSuccess;
        case Parsed::kUsageError:
            return kExitUsage;
        case Parsed::kRun:
            break;
        }
        // A write to a pipe whose reader has gone is a failure to report,
        // not a death.
        std::signal(SIGPIPE, SIG_IGN);
        if (invocation.quiet) {
            const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
            if (nowhere >= 0) dup2(nowhere, STDERR_FILENO);
        }
        switch (invocation.subcommand) {
        case Subcommand::kEncrypt:
        case Subcommand::kDecrypt:
            return RunFileSubcommand(invocation);
        case Subcommand::kEncryptText:
        case Subcommand::kDecryptText:
            return RunTextSubcommand(invocation);
        case Subcommand::kIdentify:
            return RunIdentify(invocation);
        case Subcommand::kMigrate:
            return RunMigrateSubcommand(invocation);
        case Subcommand::kCheck:
            return RunCheck(invocation);
        }
        return kExitUsage;
    } catch (const std::bad_alloc&) {
        ReportFailure("out of memory for the input's size");
        return kExitFailure;
    }
}
