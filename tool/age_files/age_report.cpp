#include "age_report.h"

#include "tool_messages.h"

void ReportAgeFailure(
    AgeResult result, const std::string& ageFile, int readError, const std::string& output, int writeError)
{
    if (result == AgeResult::kInputFailed)
        ReportAbout(ageFile, PlainWords(readError), "");
    else if (result == AgeResult::kOutputFailed)
        ReportAbout(output, PlainWords(writeError), "");
    else
        ReportAbout(ageFile, AgeResultWords(result), "");
}
