#include <cstdint>
#include <cstring>

#include "corvanel_encrypt.h"
#include "descriptors.h"
#include "exit_status.h"
#include "library_call.h"
#include "operations.h"
#include "output_file.h"
#include "password_encoding.h"
#include "raw_ciphertext_guard.h"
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

const char* FailureWords(bool encrypting)
{
    return encrypting ? "cannot be encrypted in pieces" : "wrong password or damaged ciphertext";
}

int TextToFile(const Invocation& invocation, bool encrypting, const SecretBuffer& text)
{
    OutputFile output;
    if (!output.Open(invocation.outputFile, invocation.force, nullptr)) return kExitFailure;
    if (encrypting && RefusesRawCiphertext(output.IsTerminal(), invocation.force)) return kExitFailure;
    SecretBuffer password;
    if (!ObtainPasswordIn(invocation.passwordEncoding, invocation.password, encrypting,
            invocation.allowEmptyPassword, password))
        return kExitFailure;
    HostEndpoints endpoints;
    endpoints.text = text.Text();
    endpoints.destination = &output;
    const std::string libraryMessage
        = RunLibraryCall(encrypting ? kEncryptTextFile : kDecryptTextFile, endpoints, password);
    if (output.WriteError() != 0) {
        ReportAbout(output.Subject(), PlainWords(output.WriteError()), "");
        return kExitFailure;
    }
    if (!libraryMessage.empty()) {
        if (encrypting) {
            ReportAbout("the text", FailureWords(encrypting), libraryMessage);
        } else {
            ReportNotOpened("the text", FailureWords(encrypting), libraryMessage);
            SuggestOtherEncodings(password);
        }
        return kExitFailure;
    }
    return output.Commit() ? kExitSuccess : kExitFailure;
}

int TextToText(const Invocation& invocation, bool encrypting, const SecretBuffer& text)
{
    if (encrypting && invocation.form == TextForm::kRaw
        && RefusesRawCiphertext(IsTerminal(kStandardOutput), invocation.force))
        return kExitFailure;
    SecretBuffer password;
    if (!ObtainPasswordIn(invocation.passwordEncoding, invocation.password, encrypting,
            invocation.allowEmptyPassword, password))
        return kExitFailure;
    const std::uint64_t size = text.Size();
    HostEndpoints endpoints;
    endpoints.text = text.Text();
    SecretBuffer result;
    const bool made = encrypting ? RunTextCall(kEncryptText, endpoints, CORVANEL_ENCRYPT_TEXT_CAPACITY(size),
                          password, "the text", FailureWords(encrypting), result)
                                 : RunTextCall(kDecryptText, endpoints, CORVANEL_DECRYPT_TEXT_CAPACITY(size),
                                     password, "the text", FailureWords(encrypting), result);
    if (made) return WriteTextResult(result, encrypting, invocation.form);
    if (!encrypting) SuggestOtherEncodings(password);
    return kExitFailure;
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
