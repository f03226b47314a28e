// The tool built without the age framing, where OpenSSL is missing (the
// Windows build): migrate says so, and decrypt and check refuse an age file
// rather than give it to the old cipher.
#include "age_decryption.h"
#include "exit_status.h"
#include "subcommands.h"
#include "tool_messages.h"

namespace {

constexpr char kNoAgeWords[] = "an age file, which this build does not read (the age format needs OpenSSL)";

} // namespace

const bool kReadsAgeFiles = false;

std::shared_ptr<const AgeIdentities> ReadAgeIdentities(const char*)
{
    ReportFailure(
        "--identity is not in this build: the age format needs OpenSSL, which this build does without");
    return nullptr;
}

bool DecryptsAsAgeFile(
    const InputFile& input, const InputStart& start, Source&, OutputFile&, const AgeKeys&, int& status)
{
    if (!start.BeginsAsAgeFile()) return false;
    ReportAbout(input.Subject(), kNoAgeWords, "");
    status = kExitFailure;
    return true;
}

AgeCheck ChecksAsAgeFile(const InputFile&, const InputStart& start, Source&, const AgeKeys&, std::string& why)
{
    if (!start.BeginsAsAgeFile()) return AgeCheck::kNotAgeFile;
    why = kNoAgeWords;
    return AgeCheck::kDoesNotOpen;
}

int RunMigrateSubcommand(const Invocation&)
{
    ReportFailure(
        "migrate is not in this build: the age format needs OpenSSL, which this build does without");
    return kExitFailure;
}
