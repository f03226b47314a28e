#include "batch_run.h"

#include <vector>

#include "batch_output.h"
#include "exit_status.h"
#include "folder_walk.h"
#include "parallel_files.h"
#include "tool_messages.h"

int RunBatch(const Invocation& invocation, const char* suffix, bool encrypting, const char* done,
    const BatchWork& work)
{
    BatchTally tally;
    std::vector<BatchInput> inputs;
    ListBatchInputs(invocation.operands, invocation.recursive, inputs, tally);
    std::vector<BatchOutcome> outcomes(inputs.size(), BatchOutcome::kFailed);
    RunFilesInParallel(inputs.size(), BatchJobs(invocation), [&](std::size_t index) {
        const BatchInput& input = inputs[index];
        std::string output;
        const BatchOutcome named
            = NameBatchOutput(input, suffix, encrypting, invocation.outputFolder, output);
        if (named == BatchOutcome::kSkipped) {
            outcomes[index] = BatchOutcome::kSkipped;
            return;
        }
        InputFile opened;
        const bool worked = named == BatchOutcome::kNamed
            && (input.found ? opened.OpenFound(input.path.c_str(), input.seen)
                            : opened.Open(input.path.c_str(), true))
            && (invocation.outputFolder == nullptr || MakeOutputFolders(output)) && work(opened, output);
        if (!worked) return;
        ReportFileDone(input.path.c_str(), done, output.c_str());
        outcomes[index] = BatchOutcome::kNamed;
    });
    for (const BatchOutcome outcome : outcomes) {
        if (outcome == BatchOutcome::kSkipped)
            ++tally.skipped;
        else if (outcome == BatchOutcome::kNamed)
            ++tally.done;
        else
            ++tally.failed;
    }
    ReportTally(tally);
    return tally.failed == 0 ? kExitSuccess : kExitFailure;
}

unsigned BatchJobs(const Invocation& invocation)
{
    return invocation.jobs != 0 ? invocation.jobs : ProcessorCount();
}
