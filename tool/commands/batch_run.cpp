#include "batch_run.h"

#include <vector>

#include "batch_output.h"
#include "exit_status.h"
#include "folder_walk.h"
#include "parallel_files.h"
#include "tool_messages.h"

int RunBatch(const Invocation& invocation, const BatchNaming& naming, const char* done, const BatchWork& work)
{
    BatchTally tally;
    std::vector<BatchInput> inputs;
    ListBatchInputs(invocation.operands, invocation.recursive, inputs, tally);
    std::vector<WorkOutcome> outcomes(inputs.size(), WorkOutcome::kFailed);
    RunFilesInParallel(inputs.size(), BatchJobs(invocation), [&](std::size_t index) {
        const BatchInput& input = inputs[index];
        std::string output;
        const BatchOutcome named = NameBatchOutput(input, naming, invocation.outputFolder, output);
        if (named == BatchOutcome::kSkipped) {
            outcomes[index] = WorkOutcome::kSkipped;
            return;
        }
        InputFile opened;
        std::string doneWords = done;
        const bool ready = named == BatchOutcome::kNamed
            && (input.found ? opened.OpenFound(input.path.c_str(), input.seen)
                            : opened.Open(input.path.c_str(), true))
            && (invocation.outputFolder == nullptr || MakeOutputFolders(output));
        outcomes[index] = ready ? work(opened, output, doneWords) : WorkOutcome::kFailed;
        if (outcomes[index] == WorkOutcome::kDone)
            ReportFileDone(input.path.c_str(), doneWords.c_str(), output.c_str());
    });
    for (const WorkOutcome outcome : outcomes) {
        if (outcome == WorkOutcome::kSkipped)
            ++tally.skipped;
        else if (outcome == WorkOutcome::kFailed)
            ++tally.failed;
        else
            ++tally.done;
    }
    ReportTally(tally);
    return tally.failed == 0 ? kExitSuccess : kExitFailure;
}

unsigned BatchJobs(const Invocation& invocation)
{
    return invocation.jobs != 0 ? invocation.jobs : ProcessorCount();
}
