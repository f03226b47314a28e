#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "age_decryption.h"
#include "any_form_decryption.h"
#include "armour_streams.h"
#include "batch_run.h"
#include "collecting_sink.h"
#include "corvanel_encrypt.h"
#include "descriptor_source.h"
#include "descriptors.h"
#include "exit_status.h"
#include "input_file.h"
#include "input_snapshot.h"
#include "input_start.h"
#include "library_call.h"
#include "operations.h"
#include "output_file.h"
#include "password_encoding.h"
#include "progress.h"
#include "raw_ciphertext_guard.h"
#include "replay_source.h"
#include "subcommands.h"
#include "text_result.h"
#include "tool_messages.h"

namespace {

// Why a decryption did not open, about the side that failed first: a read
// or write error explains the library's failure that follows from it.
void ReportDecryptionFailure(const InputFile& input, const AnyFormResult& result, const OutputFile& output,
    const SecretBuffer& password)
{
    const LayoutDecision& decision = result.decision;
    if (input.ReadError() != 0)
        ReportAbout(input.Subject(), PlainWords(input.ReadError()), "");
    else if (result.notArmour)
        ReportAbout(input.Subject(), std::string("not ") + FormName(result.armour) + " armour", "");
    else if (output.WriteError() != 0)
        ReportAbout(output.Subject(), PlainWords(output.WriteError()), "");
    else if (decision.undecided)
        ReportAbout(input.Subject(), kUndecidedWords, "");
    else if (decision.form == CiphertextLayout::kNotOurs || decision.form == CiphertextLayout::kAgeFile)
        ReportAbout(input.Subject(), "not a ciphertext of ours (" + decision.reason + ")", "");
    else {
        ReportNotOpened(input.Subject(), "wrong password or damaged file", decision.libraryMessage);
        SuggestOtherEncodings(password);
    }
}

// INPUT decrypted in the layout it has, or the one --form names.
bool DecryptInto(InputFile& input, Source& bytes, OutputFile& output, const Invocation& invocation,
    const SecretBuffer& password)
{
    CountingSource counted(bytes);
    AnyFormResult result;
    {
        Progress progress(input.Size(), &counted.Done(), kStandardError);
        result = DecryptAnyForm(counted, invocation.form, invocation.layout, password, output);
    }
    if (result.decision.opened) return true;
    ReportDecryptionFailure(input, result, output, password);
    return false;
}

// INPUT, open, to OUTPUT; password null: asked once both are open, so that a
// refusal comes before the question. With identities, only an age file is
// decrypted, and no password is asked.
int FileToFile(const Invocation& invocation, bool encrypting, InputFile& input, const char* outputName,
    const SecretBuffer* givenPassword, const AgeIdentities* identities)
{
    OutputFile output;
    if (!output.Open(outputName, invocation.force, &input.Identity())) return kExitFailure;
    if (encrypting && invocation.form == TextForm::kRaw
        && RefusesRawCiphertext(output.IsTerminal(), invocation.force))
        return kExitFailure;
    if (identities != nullptr) {
        InputStart start;
        if (!start.Read(input)) return kExitFailure;
        ReplaySource bytes(start.Bytes(), start.Ended(), input.Bytes());
        AgeKeys keys;
        keys.identities = identities;
        int ageStatus = kExitFailure;
        if (DecryptsAsAgeFile(input, start, bytes, output, keys, ageStatus)) return ageStatus;
        ReportAbout(input.Subject(), "not an age file, which alone --identity opens", "");
        return kExitFailure;
    }
    SecretBuffer askedPassword;
    if (givenPassword == nullptr
        && !ObtainPasswordIn(invocation.passwordEncoding, invocation.password, encrypting,
            invocation.allowEmptyPassword, askedPassword))
        return kExitFailure;
    const SecretBuffer& password = givenPassword != nullptr ? *givenPassword : askedPassword;
    if (!encrypting) {
        // An age file is one wherever it comes from: its first bytes are
        // read, and kept for whichever reading follows.
        InputStart start;
        if (!start.Read(input)) return kExitFailure;
        ReplaySource bytes(start.Bytes(), start.Ended(), input.Bytes());
        int ageStatus = kExitFailure;
        AgeKeys keys;
        keys.password = &password;
        if (invocation.form == TextForm::kRaw
            && DecryptsAsAgeFile(input, start, bytes, output, keys, ageStatus))
            return ageStatus;
        return DecryptInto(input, bytes, output, invocation, password) && output.Commit() ? kExitSuccess
                                                                                          : kExitFailure;
    }

    // Armour goes on OUTPUT.
    const bool armoured = invocation.form != TextForm::kRaw;
    CountingSource counted(input.Bytes());
    ArmourSink armourWritten(invocation.form, output);
    HostEndpoints endpoints;
    endpoints.source = &counted;
    endpoints.destination = armoured ? static_cast<Sink*>(&armourWritten) : &output;
    std::string libraryMessage;
    {
        Progress progress(input.Size(), &counted.Done(), kStandardError);
        libraryMessage = RunLibraryCall(kEncryptFile, endpoints, password);
    }
    if (!libraryMessage.empty() || (armoured && !armourWritten.Finish())) {
        if (input.ReadError() != 0)
            ReportAbout(input.Subject(), PlainWords(input.ReadError()), "");
        else if (output.WriteError() != 0)
            ReportAbout(output.Subject(), PlainWords(output.WriteError()), "");
        else
            ReportAbout(input.Subject(), "could not be encrypted", libraryMessage);
        return kExitFailure;
    }
    return output.Commit() ? kExitSuccess : kExitFailure;
}

// Every input on its own, with one password; each is reported, then the
// tally.
int Batch(const Invocation& invocation, bool encrypting, const AgeIdentities* identities)
{
    SecretBuffer password;
    if (identities == nullptr
        && !ObtainPasswordIn(invocation.passwordEncoding, invocation.password, encrypting,
            invocation.allowEmptyPassword, password))
        return kExitFailure;
    BatchNaming naming;
    if (encrypting) {
        naming.added = invocation.suffix;
    } else {
        naming.taken = invocation.suffix;
        naming.cutTaken = true;
    }
    return RunBatch(invocation, naming, encrypting ? "encrypted" : "decrypted",
        [&](InputFile& input, const std::string& output, std::string&) {
            return FileToFile(invocation, encrypting, input, output.c_str(), &password, identities)
                    == kExitSuccess
                ? WorkOutcome::kDone
                : WorkOutcome::kFailed;
        });
}

// Takes the bytes of a decryption and compares them with text as they come.
class ComparingSink final : public Sink {
public:
    explicit ComparingSink(const SecretBuffer& text)
        : text_(text)
    {
    }
    bool Accept(const std::uint8_t* bytes, std::size_t count) override
    {
        for (std::size_t i = 0; i < count && same_; ++i) {
            same_ = offset_ + i < text_.Size() && text_.Text()[offset_ + i] == char(bytes[i]);
            if (!same_) notDelivered_ = offset_ + i;
        }
        offset_ += count;
        return true;
    }
    // Whether the bytes were all of text; when not, notDelivered is the first
    // byte that differs or is missing.
    bool SameAsText(std::uint64_t& notDelivered) const
    {
        notDelivered = same_ ? std::min<std::uint64_t>(offset_, text_.Size()) : notDelivered_;
        return same_ && offset_ == text_.Size();
    }

private:
    const SecretBuffer& text_;
    std::uint64_t offset_ = 0;
    std::uint64_t notDelivered_ = 0;
    bool same_ = true;
};

// Whether text is all of the stream decryption of the same file; when not,
// notDelivered is the first byte that differs or is missing.
bool DeliversEveryByte(const InputSnapshot& input, const SecretBuffer& text, const SecretBuffer& password,
    std::uint64_t& notDelivered)
{
    DescriptorSource source;
    ComparingSink compare(text);
    HostEndpoints endpoints;
    endpoints.source = &source;
    endpoints.destination = &compare;
    const bool decrypted
        = source.Open(input.Rewound()) && RunLibraryCall(kDecryptFile, endpoints, password).empty();
    const bool same = compare.SameAsText(notDelivered);
    return decrypted && same;
}

// The library's file-to-text form keeps a plaintext only up to a zero byte
// and drops 0xA7 bytes, which a host's strings do not hold. A plaintext that
// does hold them is refused whole, rather than delivered in part.
bool RefusesLossyText(const InputSnapshot& input, const SecretBuffer& text, const SecretBuffer& password)
{
    std::uint64_t notDelivered = 0;
    if (DeliversEveryByte(input, text, password, notDelivered)) return false;
    ReportFailure("%s: the plaintext holds bytes that the text form drops (zero bytes, or 0xA7 at the start "
                  "of a 1000-byte chunk), from byte %llu on; nothing was written: decrypt without --to-text "
                  "delivers every byte",
        input.Subject().c_str(), static_cast<unsigned long long>(notDelivered));
    return true;
}

int FileToText(const Invocation& invocation, bool encrypting)
{
    if (encrypting && invocation.form == TextForm::kRaw
        && RefusesRawCiphertext(IsTerminal(kStandardOutput), invocation.force))
        return kExitFailure;
    InputSnapshot input;
    if (!input.Take(invocation.operands[0])) return kExitFailure;
    SecretBuffer password;
    if (!ObtainPasswordIn(invocation.passwordEncoding, invocation.password, encrypting,
            invocation.allowEmptyPassword, password))
        return kExitFailure;
    if (!encrypting) {
        // A piece-form text is the text it carries; the file-to-text form
        // would run it through as one message.
        DescriptorSource whole;
        CollectingSink pieces;
        if (invocation.layout != LayoutChoice::kStream && whole.Open(input.Rewound())) {
            const LayoutDecision decision
                = DecryptAnyForm(whole, TextForm::kRaw, invocation.layout, password, pieces).decision;
            if (decision.form == CiphertextLayout::kPiece && decision.opened)
                return WriteTextResult(pieces.Bytes(), false, invocation.form);
            if (decision.undecided) {
                ReportAbout(input.Subject(), kUndecidedWords, "");
                return kExitFailure;
            }
            if (decision.form == CiphertextLayout::kAgeFile) {
                ReportAbout(input.Subject(), "an age file: decrypt it without --to-text", "");
                return kExitFailure;
            }
            if (decision.form == CiphertextLayout::kNotOurs && invocation.layout == LayoutChoice::kPiece) {
                ReportAbout(input.Subject(), "not a ciphertext of ours (" + decision.reason + ")", "");
                return kExitFailure;
            }
            if (invocation.layout == LayoutChoice::kPiece) {
                ReportNotOpened(input.Subject(), "wrong password or damaged file", decision.libraryMessage);
                return kExitFailure;
            }
        }
    }
    const std::uint64_t size = input.Size();
    DescriptorSource source;
    if (!source.Open(input.Rewound())) {
        ReportSystemFailure(input.Subject().c_str());
        return kExitFailure;
    }
    HostEndpoints endpoints;
    endpoints.source = &source;
    SecretBuffer text;
    const bool made = encrypting
        ? RunTextCall(kEncryptFileText, endpoints, CORVANEL_ENCRYPT_FILE_TEXT_CAPACITY(size), password,
            input.Subject(),
            "its ciphertext holds a zero byte, which no text carries (--armor makes a text "
            "of any file)",
            text)
        : RunTextCall(kDecryptFileText, endpoints, CORVANEL_DECRYPT_FILE_TEXT_CAPACITY(size), password,
            input.Subject(), "wrong password or damaged file", text);
    if (!made) {
        if (!encrypting) SuggestOtherEncodings(password);
        return kExitFailure;
    }
    if (!encrypting && RefusesLossyText(input, text, password)) return kExitFailure;
    return WriteTextResult(text, encrypting, invocation.form);
}

} // namespace

int RunFileSubcommand(const Invocation& invocation)
{
    const bool encrypting = invocation.subcommand == Subcommand::kEncrypt;
    if (invocation.toText) return FileToText(invocation, encrypting);
    std::shared_ptr<const AgeIdentities> identities;
    if (invocation.identityFile != nullptr && !(identities = ReadAgeIdentities(invocation.identityFile)))
        return kExitFailure;
    if (invocation.suffix != nullptr) return Batch(invocation, encrypting, identities.get());
    InputFile input;
    if (!input.Open(invocation.operands[0], !invocation.toText)) return kExitFailure;
    return FileToFile(invocation, encrypting, input, invocation.operands[1], nullptr, identities.get());
}
