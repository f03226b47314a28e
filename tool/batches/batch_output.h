// Where the output of one batch input goes: SUFFIX added when encrypting,
// taken off when decrypting; beside the input, or under --output-dir DIR at
// the input's relative path, its folders made as needed.
#pragma once

#include <string>

#include "folder_walk.h"

enum class BatchOutcome { kNamed, kSkipped, kFailed };

// How a batch names its outputs: only inputs that end in taken (null: any),
// which is cut off where cutTaken says, then added put after.
struct BatchNaming {
    const char* taken = nullptr;
    bool cutTaken = false;
    const char* added = "";
};

// kNamed with output set; otherwise the reason is reported: an input that
// does not end in taken (skipped if found in a folder, failed if named), and
// an input found in a folder that already ends in added (skipped: it is
// taken for an earlier run's output).
BatchOutcome NameBatchOutput(
    const BatchInput& input, const BatchNaming& naming, const char* outputFolder, std::string& output);

// Makes the folders of output's path that are missing, --output-dir's own
// included. Reports and returns false on failure.
bool MakeOutputFolders(const std::string& output);
