#include "batch_run.h"

#include <vector>

#include "batch_output.h"
#include "exit_status.h"
#include "folder_walk.h"
#include "tool_messages.h"

int RunBatch(const Invocation& invocation, const char* suffix, bool encrypting, const char* done,
    const BatchWork& work)
{
    BatchTally tally;
    std::vector<BatchInput> inputs;
    ListBatchInputs(invocation.operands, invocation.recursive, inputs, tally);
    for (const BatchInput& input : inputs) {
        std::string output;
        const BatchOutcome named
            = NameBatchOutput(input, suffix, encrypting, invocation.outputFolder, output);
        if (named == BatchOutcome::kSkipped) {
            ++tally.skipped;
            continue;
        }
        InputFile opened;
        const bool worked = named == BatchOutcome::kNamed
            && (input.found ? opened.OpenFound(input.path.c_str(), input.seen)
                            : opened.Open(input.path.c_str(), true))
            && (invocation.outputFolder == nullptr || MakeOutputFolders(output)) && work(opened, output);
        if (!worked) {
            ++tally.failed;
            continue;
        }
        ReportFileDone(input.path.c_str(), done, output.c_str());
        ++tally.done;
    }
    ReportTally(tally);
    return tally.failed == 0 ? kExitSuccess : kExitFailure;
}
