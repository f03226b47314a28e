#include "input_form.h"

#include <cerrno>

#include "descriptors.h"
#include "tool_messages.h"

bool ClassifyInput(const InputFile& input, FormClassifier& classifier)
{
    char chunk[65536];
    const bool sized = input.Identity().regular;
    for (;;) {
        const std::ptrdiff_t count = ReadDescriptor(input.Descriptor(), chunk, sizeof chunk);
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
