#include <cstdint>
#include <cstring>

#include "corvanel_encrypt.h"
#include "exit_status.h"
#include "progress.h"
#include "safe_output.h"
#include "standard_streams.h"
#include "subcommands.h"
#include "text_result.h"
#include "tool_messages.h"

namespace {

bool ReadText(const Invocation& invocation, SecretBuffer& text)
{
    if (TextFromStandardInput(invocation)) return ReadStandardInput(text);
    text.Append(invocation.operands[0], std::strlen(invocation.operands[0]));
    return true;
}

// The text to give the library: what was given, for decryption read in its
// form. The library takes texts up to their first zero byte, so a text
// holding one is refused rather than cut.
bool SourceText(const Invocation& invocation, bool encrypting, SecretBuffer& text)
{
    SecretBuffer given;
    if (!ReadText(invocation, given)) return false;
    if (encrypting) {
        text = std::move(given);
    } else if (!ReadInForm(invocation.form, given, text)) {
        ReportFailure("the ciphertext is not valid %s", FormName(invocation.form));
        return false;
    }
    if (!text.HoldsZeroByte()) return true;
    ReportFailure(encrypting ? "the text holds a zero byte, which a text cannot carry"
                             : "the ciphertext holds a zero byte, which no ciphertext text does");
    return false;
}

int TextToFile(const Invocation& invocation, bool encrypting, const SecretBuffer& text)
{
    SafeOutput output;
    if (!output.Begin(invocation.outputFile, invocation.force, nullptr)) return kExitFailure;
    SecretBuffer password;
    if (!ObtainPassword(invocation.password, encrypting, password)) return kExitFailure;
    const std::uint64_t size = text.Size();
    std::int32_t failed = 0;
    {
        Progress progress(
            size, output.TemporaryName(), encrypting ? CORVANEL_ENCRYPT_TEXT_CAPACITY(size) - 1 : size);
        failed = (encrypting ? cEncryptTextFile : cDecryptTextFile)(
            text.Text(), output.TemporaryName(), password.Text(), 0, kLibraryShowsErrors);
    }
    if (failed != 0) return kExitFailure;
    return output.Commit() ? kExitSuccess : kExitFailure;
}

int TextToText(const Invocation& invocation, bool encrypting, const SecretBuffer& text)
{
    SecretBuffer password;
    if (!ObtainPassword(invocation.password, encrypting, password)) return kExitFailure;
    const std::uint64_t size = text.Size();
    return WriteTextResult(encrypting ? cEncryptText : cDecryptText, text.Text(),
        encrypting ? CORVANEL_ENCRYPT_TEXT_CAPACITY(size) : CORVANEL_DECRYPT_TEXT_CAPACITY(size), size,
        password, encrypting, invocation.form);
}

} // namespace

int RunTextSubcommand(const Invocation& invocation)
{
    const bool encrypting = invocation.subcommand == Subcommand::kEncryptText;
    SecretBuffer text;
    if (!SourceText(invocation, encrypting, text)) return kExitFailure;
    return invocation.outputFile != nullptr ? TextToFile(invocation, encrypting, text)
                                            : TextToText(invocation, encrypting, text);
}
