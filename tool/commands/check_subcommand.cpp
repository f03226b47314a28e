#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "age_decryption.h"
#include "any_form_decryption.h"
#include "broken_pipe.h"
#include "code_page_conversion.h"
#include "escaped_text.h"
#include "exit_status.h"
#include "input_file.h"
#include "input_start.h"
#include "password_encoding.h"
#include "replay_source.h"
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
    const LayoutDecision& decision = result.decision;
    const std::string armour
        = result.armour == TextForm::kRaw ? "" : std::string(" in ") + FormName(result.armour);
    if (decision.form != CiphertextLayout::kPiece)
        return (armour.empty() ? "" : "armoured ") + std::string(LayoutName(decision.form));
    return std::string(LayoutName(decision.form)) + armour + ", " + std::to_string(decision.pieces)
        + (decision.pieces == 1 ? " piece" : " pieces");
}

std::string WithWords(const Candidate& candidate)
{
    return candidate.encoding != nullptr ? std::string(" with the password in ") + candidate.encoding : "";
}

// One FILE: its line on standard output. False when it does not open or
// cannot be read.
bool CheckFile(const char* name, LayoutChoice layout, const std::vector<Candidate>& candidates)
{
    std::string ageWhy;
    for (const Candidate& candidate : candidates) {
        InputFile input;
        InputStart start;
        if (!input.Open(name) || !start.Read(input)) return false;
        ReplaySource bytes(start.Bytes(), start.Ended(), input.Bytes());
        const std::string subject = EscapedControls(input.Subject());
        const AgeCheck age = ChecksAsAgeFile(input, start, bytes, candidate.bytes, ageWhy);
        if (age == AgeCheck::kUnreadable) return false;
        if (age == AgeCheck::kOpens) {
            std::printf("%s: opens%s (age file)\n", subject.c_str(), WithWords(candidate).c_str());
            return true;
        }
        // Standard input is read once.
        if (age == AgeCheck::kDoesNotOpen && std::strcmp(name, "-") == 0) break;
        if (age == AgeCheck::kDoesNotOpen) continue;
        DiscardingSink plaintext;
        const AnyFormResult result
            = DecryptAnyForm(bytes, TextForm::kRaw, layout, candidate.bytes, plaintext);
        const LayoutDecision& decision = result.decision;
        if (input.ReadError() != 0) {
            ReportAbout(input.Subject(), PlainWords(input.ReadError()), "");
            return false;
        }
        if (decision.form == CiphertextLayout::kNotOurs || result.notArmour) {
            const std::string why = result.notArmour
                ? std::string("not ") + FormName(result.armour) + " armour"
                : "not a ciphertext of ours: " + decision.reason;
            std::printf("%s: does not open (%s)\n", subject.c_str(), why.c_str());
            return false;
        }
        if (decision.undecided) {
            std::printf("%s: opens%s in both forms, to different bytes (--form stream or --form piece "
                        "chooses)\n",
                subject.c_str(), WithWords(candidate).c_str());
            return true;
        }
        if (decision.opened) {
            std::printf("%s: opens%s (%s)\n", subject.c_str(), WithWords(candidate).c_str(),
                FormWords(result).c_str());
            return true;
        }
        if (std::strcmp(name, "-") == 0) break;
    }
    const std::string subject = EscapedControls(std::strcmp(name, "-") == 0 ? "standard input" : name);
    if (!ageWhy.empty())
        std::printf("%s: does not open (age file: %s)\n", subject.c_str(), ageWhy.c_str());
    else
        std::printf("%s: does not open\n", subject.c_str());
    return false;
}

} // namespace

int RunCheck(const Invocation& invocation)
{
    std::vector<Candidate> candidates;
    if (!Candidates(invocation, candidates)) return kExitFailure;
    int status = kExitSuccess;
    for (const char* name : invocation.operands)
        if (!CheckFile(name, invocation.layout, candidates)) status = kExitFailure;
    if (std::fflush(stdout) != 0) {
        EndIfReaderGone(errno);
        ReportSystemFailure("writing standard output");
        return kExitFailure;
    }
    WriteMessageLine("no layout has an integrity check: a wrong password opens a file about one time in 256, "
                     "whatever its form");
    return status;
}
