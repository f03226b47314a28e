#include "batch_run.h"

#include <vector>

#include "batch_output.h"
#include "exit_status.h"
#include "folder_walk.h"
#include "tool_messages.h"

int RunBatch(const Invocation& invocation, const BatchNaming& naming, const char* done, const BatchWork& work)
{
    BatchTally tally;
    std::vector<BatchInput> inputs;
    ListBatchInputs(invocation.operands, invocation.recursive, inputs, tally);
    for (const BatchInput& input : inputs) {
        std::string output;
        const BatchOutcome named = NameBatchOutput(input, naming, invocation.outputFolder, output);
        if (named == BatchOutcome::kSkipped) {
            ++tally.skipped;
            continue;
        }
        InputFile opened;
        std::string doneWords = done;
        const bool ready = named == BatchOutcome::kNamed
            && (input.found ? opened.OpenFound(input.path.c_str(), input.seen)
                            : opened.Open(input.path.c_str(), true))
            && (invocation.outputFolder == nullptr || MakeOutputFolders(output));
        const WorkOutcome worked = ready ? work(opened, output, doneWords) : WorkOutcome::kFailed;
        if (worked == WorkOutcome::kSkipped) {
            ++tally.skipped;
        } else if (worked == WorkOutcome::kFailed) {
            ++tally.failed;
        } else {
            ReportFileDone(input.path.c_str(), doneWords.c_str(), output.c_str());
            ++tally.done;
        }
    }
    ReportTally(tally);
    return tally.failed == 0 ? kExitSuccess : kExitFailure;
}
