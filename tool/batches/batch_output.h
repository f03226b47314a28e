// Where the output of one batch input goes: SUFFIX added when encrypting,
// taken off when decrypting; beside the input, or under --output-dir DIR at
// the input's relative path, its folders made as needed.
#pragma once

#include <string>

#include "folder_walk.h"

enum class BatchOutcome { kNamed, kSkipped, kFailed };

// kNamed with output set; otherwise the reason is reported: a decryption's
// input that does not end in SUFFIX (skipped if found in a folder, failed if
// named), and an input found in a folder that already ends in SUFFIX when
// encrypting (skipped: it is taken for an earlier run's output).
BatchOutcome NameBatchOutput(const BatchInput& input, const char* suffix, bool encrypting,
    const char* outputFolder, std::string& output);

// Makes the folders of output's path that are missing, --output-dir's own
// included. Reports and returns false on failure.
bool MakeOutputFolders(const std::string& output);
