#include <cerrno>
#include <cstdio>

#include "broken_pipe.h"
#include "escaped_text.h"
#include "exit_status.h"
#include "input_file.h"
#include "input_form.h"
#include "subcommands.h"
#include "tool_messages.h"

int RunIdentify(const Invocation& invocation)
{
    int status = kExitSuccess;
    for (const char* name : invocation.operands) {
        InputFile input;
        FormClassifier classifier;
        if (!input.Open(name) || !ClassifyInput(input, classifier)) {
            status = kExitFailure;
            continue;
        }
        std::printf(
            "%s: %s\n", EscapedControls(input.Subject()).c_str(), VerdictWords(classifier.Finish()).c_str());
    }
    if (std::fflush(stdout) == 0) return status;
    EndIfReaderGone(errno);
    ReportSystemFailure("writing standard output");
    return kExitFailure;
}
