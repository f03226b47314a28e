// One message for a failed age read or write: about the file whose read or
// write failed, or about the age file itself.
#pragma once

#include <string>

#include "age_result.h"

void ReportAgeFailure(
    AgeResult result, const std::string& ageFile, int readError, const std::string& output, int writeError);
