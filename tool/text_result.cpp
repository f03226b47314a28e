#include "text_result.h"

#include <cstring>

#include "exit_status.h"
#include "progress.h"
#include "standard_streams.h"
#include "subcommands.h"

int WriteTextResult(TextDestinationCall call, const char* source, std::uint64_t capacity,
    std::uint64_t inputSize, const SecretBuffer& password, bool ciphertext, TextForm form)
{
    SecretBuffer text(capacity);
    std::int32_t failed = 0;
    {
        Progress progress(inputSize, nullptr, 0);
        failed = call(source, text.Data(), password.Text(), 0, kLibraryShowsErrors);
    }
    if (failed != 0) return kExitFailure;
    text.Truncate(std::strlen(text.Text()));
    if (!ciphertext) return WriteStandardOutput(text.Text(), text.Size()) ? kExitSuccess : kExitFailure;
    const std::string written = WriteInForm(form, text.Text(), text.Size());
    return WriteStandardOutput(written.data(), written.size()) ? kExitSuccess : kExitFailure;
}
