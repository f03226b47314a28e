// corvanel: the library's eight operations for people and scripts.
#include <new>

#include "command_line.h"
#include "exit_status.h"
#include "host_system.h"
#include "subcommands.h"
#include "tool_messages.h"

int main(int argc, char** argv)
{
    try {
        UseUtf8Arguments(argc, argv);
        PrepareStandardStreams();
        Invocation invocation;
        switch (ParseCommandLine(argc, argv, invocation)) {
        case Parsed::kDone:
            return kExitSuccess;
        case Parsed::kUsageError:
            return kExitUsage;
        case Parsed::kRun:
            break;
        }
        if (invocation.quiet) SilenceStandardError();
        ShowLibraryMessages(invocation.verbose);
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
