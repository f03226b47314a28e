#include <sys/stat.h>

#include <cstdint>
#include <cstring>

#include "corvanel_encrypt.h"
#include "exit_status.h"
#include "input_snapshot.h"
#include "progress.h"
#include "safe_output.h"
#include "standard_streams.h"
#include "subcommands.h"
#include "text_result.h"
#include "tool_messages.h"

namespace {

// The work a progress bar measures; the library reads any kind of file.
bool InputSize(const char* input, std::uint64_t& size)
{
    struct stat info { };
    if (stat(input, &info) != 0) {
        ReportSystemFailure(input);
        return false;
    }
    size = S_ISREG(info.st_mode) ? std::uint64_t(info.st_size) : 0;
    return true;
}

int FileToFile(const Invocation& invocation, bool encrypting)
{
    const char* input = invocation.operands[0];
    std::uint64_t size = 0;
    if (!InputSize(input, size)) return kExitFailure;
    SafeOutput output;
    if (!output.Begin(invocation.operands[1], invocation.force, input)) return kExitFailure;
    SecretBuffer password;
    if (!ObtainPassword(invocation.password, encrypting, password)) return kExitFailure;
    std::int32_t failed = 0;
    {
        Progress progress(size, output.TemporaryName(), encrypting ? 8 * (size / 8 + 1) : size);
        failed = (encrypting ? cEncryptFile : cDecryptFile)(
            input, output.TemporaryName(), password.Text(), 0, kLibraryShowsErrors);
    }
    if (failed != 0) return kExitFailure;
    return output.Commit() ? kExitSuccess : kExitFailure;
}

int FileToText(const Invocation& invocation, bool encrypting)
{
    InputSnapshot input;
    if (!input.Take(invocation.operands[0])) return kExitFailure;
    SecretBuffer password;
    if (!ObtainPassword(invocation.password, encrypting, password)) return kExitFailure;
    const std::uint64_t size = input.Size();
    return WriteTextResult(encrypting ? cEncryptFileText : cDecryptFileText, input.Name(),
        encrypting ? CORVANEL_ENCRYPT_FILE_TEXT_CAPACITY(size) : CORVANEL_DECRYPT_FILE_TEXT_CAPACITY(size),
        size, password, encrypting, invocation.form);
}

} // namespace

int RunFileSubcommand(const Invocation& invocation)
{
    const bool encrypting = invocation.subcommand == Subcommand::kEncrypt;
    return invocation.toText ? FileToText(invocation, encrypting) : FileToFile(invocation, encrypting);
}
