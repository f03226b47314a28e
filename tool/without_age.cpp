// The tool built without the age framing (the Windows build, where the
// framing stands on libgcrypt but migrate's file work is not yet written):
// migrate says so, and decrypt and check know an age file and say that this
// build cannot open it.
#include <unistd.h>

#include <cstring>

#include "age_decryption.h"
#include "age_sizes.h"
#include "exit_status.h"
#include "subcommands.h"
#include "tool_messages.h"

namespace {

constexpr char kCannotOpen[] = "this build opens no age files (age itself does)";

// The version line and its line feed, read from the start of a regular file,
// which is then read again from where it was.
bool IsAgeFile(const InputFile& input)
{
    if (!input.Identity().regular) return false;
    constexpr std::size_t kLineSize = sizeof kAgeVersionLine;
    char start[kLineSize];
    const int descriptor = input.Descriptor();
    const off_t at = lseek(descriptor, 0, SEEK_CUR);
    if (at != 0) return false;
    const bool whole = read(descriptor, start, kLineSize) == ssize_t(kLineSize);
    if (lseek(descriptor, at, SEEK_SET) != at) return false;
    return whole && std::memcmp(start, kAgeVersionLine, kLineSize - 1) == 0 && start[kLineSize - 1] == '\n';
}

} // namespace

const bool kReadsAgeFiles = false;

bool DecryptsAsAgeFile(const InputFile& input, OutputFile&, const SecretBuffer&, int& status)
{
    if (!IsAgeFile(input)) return false;
    ReportAbout(input.Subject(), std::string("an age file: ") + kCannotOpen, "");
    status = kExitFailure;
    return true;
}

AgeCheck ChecksAsAgeFile(const InputFile& input, const SecretBuffer&, std::string& why)
{
    if (!IsAgeFile(input)) return AgeCheck::kNotAgeFile;
    why = kCannotOpen;
    return AgeCheck::kDoesNotOpen;
}

int RunMigrateSubcommand(const Invocation&)
{
    ReportFailure(
        "migrate is not in this build: its work on the old and the new files is written for Linux only");
    return kExitFailure;
}
