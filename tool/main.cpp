// corvanel: the library's eight operations for people and scripts.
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
        const bool onFiles
            = invocation.subcommand == Subcommand::kEncrypt || invocation.subcommand == Subcommand::kDecrypt;
        return onFiles ? RunFileSubcommand(invocation) : RunTextSubcommand(invocation);
    } catch (const std::bad_alloc&) {
        ReportFailure("out of memory for the input's size");
        return kExitFailure;
    }
}
