#include "text_result.h"

#include <cstring>

#include "descriptors.h"
#include "exit_status.h"
#include "library_call.h"
#include "progress.h"
#include "standard_streams.h"
#include "subcommands.h"
#include "tool_messages.h"

bool RunTextCall(const Operation& operation, HostEndpoints endpoints, std::uint64_t capacity,
    const SecretBuffer& password, const std::string& subject, const char* failureWords, SecretBuffer& text)
{
    text = SecretBuffer(capacity);
    endpoints.outputText = text.Data();
    endpoints.capacity = capacity;
    std::string libraryMessage;
    {
        Progress progress(capacity, nullptr, kStandardError);
        libraryMessage = RunLibraryCall(operation, endpoints, password);
    }
    if (!libraryMessage.empty()) {
        if (operation.direction == Direction::Decrypt)
            ReportNotOpened(subject, failureWords, libraryMessage);
        else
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
