#include <cstdio>

#include "exit_status.h"
#include "input_file.h"
#include "input_form.h"
#include "subcommands.h"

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
        std::printf("%s: %s\n", input.Subject().c_str(), KindName(classifier.Finish().kind));
    }
    return std::fflush(stdout) == 0 ? status : kExitFailure;
}
