#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "age_decryption.h"
#include "any_form_decryption.h"
#include "batch_run.h"
#include "broken_pipe.h"
#include "code_page_conversion.h"
#include "escaped_text.h"
#include "exit_status.h"
#include "input_file.h"
#include "parallel_files.h"
#include "password_encoding.h"
#include "subcommands.h"
#include "tool_messages.h"

namespace {

// Takes the plaintext and keeps none of it.
class DiscardingSink final : public Sink {
public:
    bool Accept(const std::uint8_t*, std::size_t) override { return true; }
};

// A password to try, and the encoding it is in when the line should say so.
struct Candidate {
    SecretBuffer bytes;
    const char* encoding = nullptr;
};

// The password as given or in --password-encoding; a password that is not
// ASCII as given (UTF-8), then in cp1252, where a Western Windows host made
// the file.
bool Candidates(const Invocation& invocation, std::vector<Candidate>& candidates)
{
    SecretBuffer given;
    if (!ObtainPassword(invocation.password, false, true, given)
        || !TakesPasswordLength(given, false, invocation.password.allowLong))
        return false;
    Candidate first;
    if (invocation.passwordEncoding != nullptr)
        return EncodePassword(invocation.passwordEncoding, given, first.bytes)
            && (candidates.push_back(std::move(first)), true);
    const bool ascii = IsAscii(given);
    first.bytes = std::move(given);
    candidates.push_back(std::move(first));
    if (ascii) return true;
    Candidate windows;
    windows.encoding = "cp1252";
    // A password that cp1252 cannot hold was not typed on such a host.
    if (ConvertFromUtf8(windows.encoding, candidates[0].bytes, windows.bytes)
        && !windows.bytes.HoldsZeroByte())
        candidates.push_back(std::move(windows));
    return true;
}

std::string FormWords(const AnyFormResult& result)
{
    if (result.form != CiphertextKind::kPiece) return KindName(result.form);
    const std::string armour
        = result.armour == TextForm::kRaw ? "" : std::string(" in ") + FormName(result.armour);
    return std::string(KindName(result.form)) + armour + ", " + std::to_string(result.pieces)
        + (result.pieces == 1 ? " piece" : " pieces");
}

std::string WithWords(const Candidate& candidate)
{
    return candidate.encoding != nullptr ? std::string(" with the password in ") + candidate.encoding : "";
}

// One FILE: its line on standard output. False when it does not open or
// cannot be read.
bool CheckFile(const char* name, const std::vector<Candidate>& candidates)
{
    std::string ageWhy;
    for (const Candidate& candidate : candidates) {
        InputFile input;
        if (!input.Open(name)) return false;
        AgeKeys keys;
        keys.password = &candidate.bytes;
        const AgeCheck age = ChecksAsAgeFile(input, keys, ageWhy);
        if (age == AgeCheck::kUnreadable) return false;
        if (age == AgeCheck::kOpens) {
            WriteResultLine(
                EscapedControls(input.Subject()) + ": opens" + WithWords(candidate) + " (age file)");
            return true;
        }
        if (age == AgeCheck::kDoesNotOpen) continue;
        DiscardingSink plaintext;
        const AnyFormResult result
            = DecryptAnyForm(input.Bytes(), TextForm::kRaw, candidate.bytes, plaintext);
        if (input.ReadError() != 0) {
            ReportAbout(input.Subject(), PlainWords(input.ReadError()), "");
            return false;
        }
        if (result.form == CiphertextKind::kNotOurs || result.notArmour) {
            const std::string why = result.notArmour
                ? std::string("not ") + FormName(result.armour) + " armour"
                : "not a ciphertext of ours: " + result.reason;
            WriteResultLine(EscapedControls(input.Subject()) + ": does not open (" + why + ")");
            return false;
        }
        if (result.opened) {
            WriteResultLine(EscapedControls(input.Subject()) + ": opens" + WithWords(candidate) + " ("
                + FormWords(result) + ")");
            return true;
        }
        // Standard input is read once.
        if (std::strcmp(name, "-") == 0) break;
    }
    const std::string subject = EscapedControls(std::strcmp(name, "-") == 0 ? "standard input" : name);
    if (!ageWhy.empty())
        WriteResultLine(subject + ": does not open (age file: " + ageWhy + ")");
    else
        WriteResultLine(subject + ": does not open");
    return false;
}

// One FILE with --identity: only an age file opens.
bool CheckFileWith(const char* name, const AgeIdentities& identities)
{
    InputFile input;
    if (!input.Open(name)) return false;
    AgeKeys keys;
    keys.identities = &identities;
    std::string why;
    const AgeCheck age = ChecksAsAgeFile(input, keys, why);
    if (age == AgeCheck::kUnreadable) return false;
    const std::string subject = EscapedControls(input.Subject());
    if (age == AgeCheck::kOpens) {
        WriteResultLine(subject + ": opens with the identity (age file)");
        return true;
    }
    WriteResultLine(subject + ": does not open ("
        + (age == AgeCheck::kNotAgeFile ? std::string("not an age file, which alone --identity opens")
                                        : "age file: " + why)
        + ")");
    return false;
}

} // namespace

int RunCheck(const Invocation& invocation)
{
    std::vector<Candidate> candidates;
    std::shared_ptr<const AgeIdentities> identities;
    if (invocation.identityFile != nullptr ? !(identities = ReadAgeIdentities(invocation.identityFile))
                                           : !Candidates(invocation, candidates))
        return kExitFailure;
    std::vector<char> opened(invocation.operands.size(), 0);
    RunFilesInParallel(opened.size(), BatchJobs(invocation), [&](std::size_t index) {
        const char* name = invocation.operands[index];
        opened[index]
            = identities != nullptr ? CheckFileWith(name, *identities) : CheckFile(name, candidates);
    });
    const int status
        = std::find(opened.begin(), opened.end(), 0) == opened.end() ? kExitSuccess : kExitFailure;
    if (std::fflush(stdout) != 0) {
        EndIfReaderGone(errno);
        ReportSystemFailure("writing standard output");
        return kExitFailure;
    }
    if (identities == nullptr)
        WriteMessageLine(
            "no layout has an integrity check: a wrong password passes the padding check at the end "
            "of a message about one time in 256; each piece of a piece-form text must pass it and hold "
            "no zero byte");
    return status;
}
