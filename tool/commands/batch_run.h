// The loop of every batch (encrypt and decrypt --suffix, migrate): each
// input of the operands (with -r, of their folders) named for its output,
// beside it or under --output-dir, its folders made, then worked on; each
// done one is reported, then the tally.
#pragma once

#include <functional>
#include <string>

#include "batch_output.h"
#include "command_line.h"
#include "input_file.h"

enum class WorkOutcome { kDone, kSkipped, kFailed };

// Works on one input, open, into output; reports its own failure or skip.
// done holds the words of the done line, which the work may change to say
// more.
using BatchWork = std::function<WorkOutcome(InputFile& input, const std::string& output, std::string& done)>;

// The outputs are named as naming says. An input found in a folder is opened
// only when it is still the file the walk saw (see OpenFoundFile).
// Each input done is reported as "done into output". Returns the exit status.
// With -j, several inputs are worked on at once (see parallel_files.h), so
// work must be safe to run on several threads.
int RunBatch(
    const Invocation& invocation, const BatchNaming& naming, const char* done, const BatchWork& work);

// How many files at once: -j N, or as many as processors.
unsigned BatchJobs(const Invocation& invocation);
