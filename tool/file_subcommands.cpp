#include <cstdint>
#include <cstring>
#include <string>

#include "age_decryption.h"
#include "batch_run.h"
#include "corvanel_encrypt.h"
#include "exit_status.h"
#include "input_file.h"
#include "input_snapshot.h"
#include "output_destination.h"
#include "password_encoding.h"
#include "piped_call.h"
#include "raw_ciphertext_guard.h"
#include "standard_streams.h"
#include "subcommands.h"
#include "text_result.h"
#include "tool_messages.h"

namespace {

// One message for a failed piped call, about the side that failed first: a
// read or write error explains a library failure that follows from it.
void ReportPipedFailure(const PipedOutcome& outcome, const std::string& input, const std::string& output,
    bool encrypting, TextForm armour)
{
    if (outcome.readError != 0)
        ReportAbout(input, PlainWords(outcome.readError), "");
    else if (outcome.notArmour)
        ReportAbout(input, std::string("not ") + FormName(armour) + " armour", "");
    else if (outcome.writeError != 0)
        ReportAbout(output, PlainWords(outcome.writeError), "");
    else
        ReportAbout(input, encrypting ? "could not be encrypted" : "wrong password or damaged file",
            outcome.libraryMessage);
}

// INPUT to OUTPUT; password null: asked once both are open, so that a
// refusal comes before the question.
int FileToFile(const Invocation& invocation, bool encrypting, const char* inputName, const char* outputName,
    const SecretBuffer* givenPassword)
{
    InputFile input;
    if (!input.Open(inputName)) return kExitFailure;
    OutputDestination output;
    if (!output.Open(outputName, invocation.force, &input.Identity())) return kExitFailure;
    if (encrypting && invocation.form == TextForm::kRaw
        && RefusesRawCiphertext(output.Descriptor(), invocation.force))
        return kExitFailure;
    SecretBuffer askedPassword;
    if (givenPassword == nullptr
        && !ObtainPasswordIn(invocation.passwordEncoding, invocation.password, encrypting,
            invocation.allowEmptyPassword, askedPassword))
        return kExitFailure;
    const SecretBuffer& password = givenPassword != nullptr ? *givenPassword : askedPassword;
    int ageStatus = kExitFailure;
    if (!encrypting && invocation.form == TextForm::kRaw
        && DecryptsAsAgeFile(input, output, password, ageStatus))
        return ageStatus;

    PipedSource source;
    source.descriptor = input.Descriptor();
    source.armour = encrypting ? TextForm::kRaw : invocation.form;
    source.size = input.Size();
    const PipedOutcome outcome = RunPipedCall(encrypting ? cEncryptFile : cDecryptFile, source,
        encrypting ? invocation.form : TextForm::kRaw, DescriptorSink(output.Descriptor()), password);
    if (!outcome.Succeeded()) {
        ReportPipedFailure(outcome, input.Subject(), output.Subject(), encrypting, invocation.form);
        return kExitFailure;
    }
    return output.Commit() ? kExitSuccess : kExitFailure;
}

// Every input on its own, with one password; each is reported, then the
// tally.
int Batch(const Invocation& invocation, bool encrypting)
{
    SecretBuffer password;
    if (!ObtainPasswordIn(invocation.passwordEncoding, invocation.password, encrypting,
            invocation.allowEmptyPassword, password))
        return kExitFailure;
    return RunBatch(invocation, invocation.suffix, encrypting, encrypting ? "encrypted" : "decrypted",
        [&](const char* input, const std::string& output) {
            return FileToFile(invocation, encrypting, input, output.c_str(), &password) == kExitSuccess;
        });
}

// Whether text is all of the stream decryption of the same file; when not,
// notDelivered is the first byte that differs or is missing.
bool DeliversEveryByte(const InputSnapshot& input, const SecretBuffer& text, const SecretBuffer& password,
    std::uint64_t& notDelivered)
{
    std::uint64_t offset = 0;
    bool same = true;
    const ByteSink compare = [&](const char* bytes, std::size_t count) {
        for (std::size_t i = 0; i < count && same; ++i) {
            same = offset + i < text.Size() && text.Text()[offset + i] == bytes[i];
            if (!same) notDelivered = offset + i;
        }
        offset += count;
        return true;
    };
    PipedSource source;
    source.descriptor = input.Rewound();
    const bool decrypted = RunPipedCall(cDecryptFile, source, TextForm::kRaw, compare, password).Succeeded();
    if (same && offset != text.Size()) {
        same = false;
        notDelivered = offset < text.Size() ? offset : text.Size();
    }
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
    if (encrypting && invocation.form == TextForm::kRaw && RefusesRawCiphertext(1, invocation.force))
        return kExitFailure;
    InputSnapshot input;
    if (!input.Take(invocation.operands[0])) return kExitFailure;
    SecretBuffer password;
    if (!ObtainPasswordIn(invocation.passwordEncoding, invocation.password, encrypting,
            invocation.allowEmptyPassword, password))
        return kExitFailure;
    const std::uint64_t size = input.Size();
    SecretBuffer text;
    const bool made = encrypting
        ? RunTextCall(cEncryptFileText, input.Name(), CORVANEL_ENCRYPT_FILE_TEXT_CAPACITY(size), password,
            input.Subject(),
            "its ciphertext holds a zero byte, which no text carries (--armor makes a text "
            "of any file)",
            text)
        : RunTextCall(cDecryptFileText, input.Name(), CORVANEL_DECRYPT_FILE_TEXT_CAPACITY(size), password,
            input.Subject(), "wrong password or damaged file", text);
    if (!made) return kExitFailure;
    if (!encrypting && RefusesLossyText(input, text, password)) return kExitFailure;
    return WriteTextResult(text, encrypting, invocation.form);
}

} // namespace

int RunFileSubcommand(const Invocation& invocation)
{
    const bool encrypting = invocation.subcommand == Subcommand::kEncrypt;
    if (invocation.toText) return FileToText(invocation, encrypting);
    if (invocation.suffix != nullptr) return Batch(invocation, encrypting);
    return FileToFile(invocation, encrypting, invocation.operands[0], invocation.operands[1], nullptr);
}
