#include "input_form.h"

#include <unistd.h>

#include <cerrno>

#include "tool_messages.h"

bool ClassifyInput(const InputFile& input, FormClassifier& classifier)
{
    char chunk[65536];
    const bool sized = input.Identity().regular;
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
