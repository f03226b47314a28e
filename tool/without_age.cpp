// The tool built without the age framing, where OpenSSL is missing (the
// Windows build): migrate says so, and decrypt and check take no INPUT for
// an age file.
#include "age_decryption.h"
#include "exit_status.h"
#include "subcommands.h"
#include "tool_messages.h"

std::shared_ptr<const AgeIdentities> ReadAgeIdentities(const char*)
{
    ReportFailure(
        "--identity is not in this build: the age format needs OpenSSL, which this build does without");
    return nullptr;
}

bool DecryptsAsAgeFile(const InputFile&, OutputFile&, const AgeKeys&, int&)
{
    return false;
}

AgeCheck ChecksAsAgeFile(const InputFile&, const AgeKeys&, std::string&)
{
    return AgeCheck::kNotAgeFile;
}

int RunMigrateSubcommand(const Invocation&)
{
    ReportFailure(
        "migrate is not in this build: the age format needs OpenSSL, which this build does without");
    return kExitFailure;
}
