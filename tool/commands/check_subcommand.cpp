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
#include "input_start.h"
#include "parallel_files.h"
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

// The password in --password-encoding, or in the encoding it goes in unasked
// and, when it is not ASCII, in the others a host may have used: as given
// (UTF-8), the system's ANSI code page on Windows, and cp1252, where a
// Western Windows host made the file. Each encoding that gives other bytes
// is one more candidate.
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
    const char* unasked = DefaultPasswordEncoding();
    if (unasked != nullptr && !EncodePassword(unasked, given, first.bytes)) return false;
    if (unasked == nullptr) first.bytes.Append(given.Text(), given.Size());
    candidates.push_back(std::move(first));
    if (IsAscii(given)) return true;
    for (const char* encoding : {"utf-8", unasked, "cp1252"}) {
        Candidate other;
        other.encoding = encoding;
        // A password that an encoding cannot hold was not typed in it.
        if (encoding == nullptr || !ConvertFromUtf8(encoding, given, other.bytes)
            || other.bytes.HoldsZeroByte())
            continue;
        bool repeated = false;
        for (const Candidate& earlier : candidates)
            repeated = repeated
                || (earlier.bytes.Size() == other.bytes.Size()
                    && std::memcmp(earlier.bytes.Text(), other.bytes.Text(), other.bytes.Size()) == 0);
        if (!repeated) candidates.push_back(std::move(other));
    }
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
// cannot be read. oldLayout is set when FILE was read as an old layout.
bool CheckFile(
    const char* name, LayoutChoice layout, const std::vector<Candidate>& candidates, bool& oldLayout)
{
    std::string ageWhy;
    for (const Candidate& candidate : candidates) {
        InputFile input;
        InputStart start;
        if (!input.Open(name) || !start.Read(input)) return false;
        ReplaySource bytes(start.Bytes(), start.Ended(), input.Bytes());
        const std::string subject = EscapedControls(input.Subject());
        AgeKeys keys;
        keys.password = &candidate.bytes;
        const AgeCheck age = ChecksAsAgeFile(input, start, bytes, keys, ageWhy);
        if (age == AgeCheck::kUnreadable) return false;
        if (age == AgeCheck::kOpens) {
            WriteResult("%s: opens%s (age file)", subject.c_str(), WithWords(candidate).c_str());
            return true;
        }
        // Standard input is read once.
        if (age == AgeCheck::kDoesNotOpen && std::strcmp(name, "-") == 0) break;
        if (age == AgeCheck::kDoesNotOpen) continue;
        oldLayout = true;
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
            WriteResult("%s: does not open (%s)", subject.c_str(), why.c_str());
            return false;
        }
        if (decision.undecided) {
            WriteResult("%s: opens%s in both forms, to different bytes (--form stream or --form piece "
                        "chooses)",
                subject.c_str(), WithWords(candidate).c_str());
            return true;
        }
        if (decision.opened) {
            WriteResult(
                "%s: opens%s (%s)", subject.c_str(), WithWords(candidate).c_str(), FormWords(result).c_str());
            return true;
        }
        if (std::strcmp(name, "-") == 0) break;
    }
    const std::string subject = EscapedControls(std::strcmp(name, "-") == 0 ? "standard input" : name);
    if (!ageWhy.empty())
        WriteResult("%s: does not open (age file: %s)", subject.c_str(), ageWhy.c_str());
    else
        WriteResult("%s: does not open", subject.c_str());
    return false;
}

// One FILE with --identity: only an age file opens.
bool CheckFileWith(const char* name, const AgeIdentities& identities)
{
    InputFile input;
    InputStart start;
    if (!input.Open(name) || !start.Read(input)) return false;
    ReplaySource bytes(start.Bytes(), start.Ended(), input.Bytes());
    AgeKeys keys;
    keys.identities = &identities;
    std::string why;
    const AgeCheck age = ChecksAsAgeFile(input, start, bytes, keys, why);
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
    // One flag a file, each set by the thread that checks it.
    std::vector<char> opened(invocation.operands.size(), 0);
    std::vector<char> oldLayouts(invocation.operands.size(), 0);
    RunFilesInParallel(opened.size(), BatchJobs(invocation), [&](std::size_t index) {
        const char* name = invocation.operands[index];
        bool oldLayout = false;
        opened[index] = identities != nullptr ? CheckFileWith(name, *identities)
                                              : CheckFile(name, invocation.layout, candidates, oldLayout);
        oldLayouts[index] = oldLayout;
    });
    const int status
        = std::find(opened.begin(), opened.end(), 0) == opened.end() ? kExitSuccess : kExitFailure;
    const bool oldLayout = std::find(oldLayouts.begin(), oldLayouts.end(), 1) != oldLayouts.end();
    if (std::fflush(stdout) != 0) {
        EndIfReaderGone(errno);
        ReportSystemFailure("writing standard output");
        return kExitFailure;
    }
    // An age file has its MAC and its tags; the note is about the old layouts.
    if (oldLayout)
        WriteMessageLine("no layout has an integrity check: a wrong password opens a file about one time in "
                         "256, whatever its form");
    return status;
}
