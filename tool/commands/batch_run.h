// The loop of every batch (encrypt and decrypt --suffix, migrate): each
// input of the operands (with -r, of their folders) named for its output,
// beside it or under --output-dir, its folders made, then worked on; each
// done one is reported, then the tally.
#pragma once

#include <functional>
#include <string>

#include "command_line.h"
#include "input_file.h"

// Works on one input, open, into output; reports its own failure.
using BatchWork = std::function<bool(InputFile& input, const std::string& output)>;

// The outputs are the inputs with suffix added (encrypting) or taken off. An
// input found in a folder is opened only when it is still the file the walk
// saw (see OpenFoundFile).
// Each input done is reported as "done into output". Returns the exit status.
int RunBatch(const Invocation& invocation, const char* suffix, bool encrypting, const char* done,
    const BatchWork& work);
