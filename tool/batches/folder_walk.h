// The inputs of a batch (--suffix): the files named, and with -r every
// regular file under the folders named. Inside a folder a symbolic link is
// never followed, nor is anything else that is not a regular file or a
// folder taken: each is reported as skipped; a file found is worked on only
// if it is still the one seen. The whole list is made before any file is
// worked on, so that outputs written beside their inputs are not found as
// inputs in turn.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "open_folder.h"

struct BatchInput {
    std::string path; // as opened: the operand, or the operand and the names under it
    // Where its output goes under --output-dir: the folder named keeps its
    // own last name, so "docs" and "/home/x/docs" both give docs/...; a file
    // named is its last name alone.
    std::string relative;
    bool found = false; // found in a folder, not named on the command line
    FileIdentity seen; // of a file found: which file the walk saw
};

struct BatchTally {
    std::size_t done = 0;
    std::size_t failed = 0;
    std::size_t skipped = 0;
};

// Appends the inputs of the operands in their order, each folder's entries
// sorted by name. Without recursive a folder is a failure, as it is for one
// INPUT. Reports each skip and failure and counts it in tally.
void ListBatchInputs(const std::vector<const char*>& operands, bool recursive,
    std::vector<BatchInput>& inputs, BatchTally& tally);

// "corvanel: N done, N failed, N skipped".
void ReportTally(const BatchTally& tally);
