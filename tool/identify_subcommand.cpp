#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "ciphertext_form.h"
#include "exit_status.h"
#include "input_file.h"
#include "subcommands.h"
#include "tool_messages.h"

namespace {

// Reads input to its end, or as far as its form needs, into classifier.
bool Classify(const InputFile& input, FormClassifier& classifier)
{
    char chunk[65536];
    const bool sized = S_ISREG(input.Identity().st_mode);
    for (;;) {
        const ssize_t count = read(input.Descriptor(), chunk, sizeof chunk);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) {
            ReportSystemFailure(input.Subject().c_str());
            return false;
        }
        if (count == 0) return true;
        classifier.Add(chunk, std::size_t(count));
        if (sized && classifier.OnlyLengthLeft()) {
            classifier.SkipTo(input.Size());
            return true;
        }
    }
}

} // namespace

int RunIdentify(const Invocation& invocation)
{
    int status = kExitSuccess;
    for (const char* name : invocation.operands) {
        InputFile input;
        FormClassifier classifier;
        if (!input.Open(name) || !Classify(input, classifier)) {
            status = kExitFailure;
            continue;
        }
        std::printf("%s: %s\n", input.Subject().c_str(), KindName(classifier.Finish().kind));
    }
    return std::fflush(stdout) == 0 ? status : kExitFailure;
}
