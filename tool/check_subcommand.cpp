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
        const AgeCheck age = ChecksAsAgeFile(input, candidate.bytes, ageWhy);
        if (age == AgeCheck::kUnreadable) return false;
        if (age == AgeCheck::kOpens) {
            std::printf("%s: opens%s (age file)\n", EscapedControls(input.Subject()).c_str(),
                WithWords(candidate).c_str());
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
            std::printf("%s: does not open (%s)\n", EscapedControls(input.Subject()).c_str(), why.c_str());
            return false;
        }
        if (result.opened) {
            std::printf("%s: opens%s (%s)\n", EscapedControls(input.Subject()).c_str(),
                WithWords(candidate).c_str(), FormWords(result).c_str());
            return true;
        }
        // Standard input is read once.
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
        if (!CheckFile(name, candidates)) status = kExitFailure;
    if (std::fflush(stdout) != 0) {
        EndIfReaderGone(errno);
        ReportSystemFailure("writing standard output");
        return kExitFailure;
    }
    WriteMessageLine(
        "no layout has an integrity check: a wrong password passes the padding check at the end "
        "of a message about one time in 256; each piece of a piece-form text must pass it and hold "
        "no zero byte");
    return status;
}
