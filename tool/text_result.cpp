#include "text_result.h"

#include <cstring>

#include "exit_status.h"
#include "library_messages.h"
#include "progress.h"
#include "standard_streams.h"
#include "subcommands.h"
#include "tool_messages.h"

bool RunTextCall(TextDestinationCall call, const char* source, std::uint64_t capacity,
    const SecretBuffer& password, const std::string& subject, const char* failureWords, SecretBuffer& text)
{
    text = SecretBuffer(capacity);
    std::int32_t failed = 0;
    std::string libraryMessage;
    {
        LibraryMessages messages;
        {
            Progress progress(capacity, nullptr, messages.Screen());
            failed = call(source, text.Data(), password.Text(), 0, kLibraryShowsErrors);
        }
        libraryMessage = messages.Release();
    }
    if (failed != 0) {
        ReportAbout(subject, failureWords, libraryMessage);
        return false;
    }
    text.Truncate(std::strlen(text.Text()));
    return true;
}

int WriteTextResult(const SecretBuffer& text, bool ciphertext, TextForm form)
{
    if (!ciphertext) return WriteStandardOutput(text.Text(), text.Size()) ? kExitSuccess : kExitFailure;
    const std::string written = WriteInForm(form, text.Text(), text.Size());
    return WriteStandardOutput(written.data(), written.size()) ? kExitSuccess : kExitFailure;
}
