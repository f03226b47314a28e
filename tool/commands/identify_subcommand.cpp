#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>

#include "age_decryption.h"
#include "broken_pipe.h"
#include "escaped_text.h"
#include "exit_status.h"
#include "input_file.h"
#include "input_form.h"
#include "input_start.h"
#include "replay_source.h"
#include "subcommands.h"
#include "tool_messages.h"

namespace {

// With --identity: whether an age file opens with it, read anew from its
// start; nothing for any other file.
std::string IdentityWords(const char* name, const AgeIdentities& identities)
{
    InputFile input;
    InputStart start;
    if (!input.Open(name) || !start.Read(input)) return " (could not be read again)";
    ReplaySource bytes(start.Bytes(), start.Ended(), input.Bytes());
    AgeKeys keys;
    keys.identities = &identities;
    std::string why;
    switch (ChecksAsAgeFile(input, start, bytes, keys, why)) {
    case AgeCheck::kOpens:
        return " (opens with the identity)";
    case AgeCheck::kDoesNotOpen:
        return " (does not open with the identity: " + why + ")";
    case AgeCheck::kUnreadable:
        return " (could not be read again)";
    case AgeCheck::kNotAgeFile:
        break;
    }
    return "";
}

} // namespace

int RunIdentify(const Invocation& invocation)
{
    std::shared_ptr<const AgeIdentities> identities;
    if (invocation.identityFile != nullptr && !(identities = ReadAgeIdentities(invocation.identityFile)))
        return kExitFailure;
    int status = kExitSuccess;
    for (const char* name : invocation.operands) {
        InputFile input;
        FormClassifier classifier;
        if (!input.Open(name) || !ClassifyInput(input, classifier)) {
            status = kExitFailure;
            continue;
        }
        // Standard input is read once.
        const std::string opens
            = identities != nullptr && input.Identity().regular ? IdentityWords(name, *identities) : "";
        std::printf("%s: %s%s\n", EscapedControls(input.Subject()).c_str(),
            VerdictWords(classifier.Finish()).c_str(), opens.c_str());
    }
    if (std::fflush(stdout) == 0) return status;
    EndIfReaderGone(errno);
    ReportSystemFailure("writing standard output");
    return kExitFailure;
}
