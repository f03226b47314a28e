#include "command_line.h"

#include <getopt.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "code_page_conversion.h"
#include "help_text.h"
#include "password_encoding.h"
#include "terminal_prompt.h"
#include "tool_messages.h"

namespace {

enum Option {
    kPass = 'p',
    kForce = 'f',
    kToText = 't',
    kHex = 'x',
    kBase64 = 'b',
    kHelp = 'h',
    kVersion = 'V',
    kQuiet = 'q',
    kVerbose = 'v',
    kOutput = 'o',
    kRecursive = 'r',
    kJobs = 'j',
    kArmor = 256,
    kSuffix,
    kAllowEmptyPassword,
    kAllowLongPassword,
    kPasswordEncoding,
    kOutputFolder,
    kNewPass,
    kWorkFactor,
    kForm,
    kRemove,
    kRecipient,
    kRecipientsFile,
    kIdentity,
};

constexpr option kOptions[] = {
    {"pass", required_argument, nullptr, kPass},
    {"force", no_argument, nullptr, kForce},
    {"to-text", no_argument, nullptr, kToText},
    {"hex", no_argument, nullptr, kHex},
    {"base64", no_argument, nullptr, kBase64},
    {"armor", no_argument, nullptr, kArmor},
    {"suffix", required_argument, nullptr, kSuffix},
    {"recursive", no_argument, nullptr, kRecursive},
    {"output-dir", required_argument, nullptr, kOutputFolder},
    {"allow-empty-password", no_argument, nullptr, kAllowEmptyPassword},
    {"allow-long-password", no_argument, nullptr, kAllowLongPassword},
    {"password-encoding", required_argument, nullptr, kPasswordEncoding},
    {"new-pass", required_argument, nullptr, kNewPass},
    {"work-factor", required_argument, nullptr, kWorkFactor},
    {"form", required_argument, nullptr, kForm},
    {"remove", no_argument, nullptr, kRemove},
    {"recipient", required_argument, nullptr, kRecipient},
    {"recipients-file", required_argument, nullptr, kRecipientsFile},
    {"identity", required_argument, nullptr, kIdentity},
    {"jobs", required_argument, nullptr, kJobs},
    {"quiet", no_argument, nullptr, kQuiet},
    {"verbose", no_argument, nullptr, kVerbose},
    {"help", no_argument, nullptr, kHelp},
    {"version", no_argument, nullptr, kVersion},
    {nullptr, 0, nullptr, 0},
};

struct SubcommandName {
    const char* name;
    Subcommand subcommand;
};

constexpr SubcommandName kSubcommands[] = {
    {"encrypt", Subcommand::kEncrypt},
    {"decrypt", Subcommand::kDecrypt},
    {"encrypt-text", Subcommand::kEncryptText},
    {"decrypt-text", Subcommand::kDecryptText},
    {"identify", Subcommand::kIdentify},
    {"migrate", Subcommand::kMigrate},
    {"check", Subcommand::kCheck},
};

Parsed UsageError(const Subcommand* subcommand, const char* reason, const char* detail = "")
{
    WriteMessageLine(std::string(reason) + detail);
    PrintUsage(stderr, subcommand);
    return Parsed::kUsageError;
}

bool IsFileSubcommand(Subcommand subcommand)
{
    return subcommand == Subcommand::kEncrypt || subcommand == Subcommand::kDecrypt;
}

bool SetForm(Invocation& invocation, TextForm form)
{
    if (invocation.form != TextForm::kRaw && invocation.form != form) return false;
    invocation.form = form;
    return true;
}

Parsed CheckFileCombination(Invocation& invocation, bool armor)
{
    const Subcommand* subcommand = &invocation.subcommand;
    const std::size_t operands = invocation.operands.size();
    if (invocation.outputFile != nullptr)
        return UsageError(subcommand, "-o applies to encrypt-text and decrypt-text; give OUTPUT instead");
    if (invocation.toText) {
        if (operands != 1) return UsageError(subcommand, "--to-text takes one INPUT");
        if (invocation.suffix != nullptr || armor || invocation.recursive
            || invocation.outputFolder != nullptr)
            return UsageError(subcommand, "--suffix and --armor apply to files, not to --to-text");
        if (invocation.form != TextForm::kRaw && invocation.subcommand != Subcommand::kEncrypt)
            return UsageError(subcommand, "--hex and --base64 apply to encrypt --to-text, or with --armor");
        if (invocation.password.kind == PasswordSource::Kind::kStandardInput
            && std::strcmp(invocation.operands[0], "-") == 0)
            return UsageError(
                subcommand, "--pass stdin needs INPUT other than '-': standard input cannot carry both");
        return Parsed::kRun;
    }
    if ((invocation.recursive || invocation.outputFolder != nullptr) && invocation.suffix == nullptr)
        return UsageError(subcommand, "-r and --output-dir go with --suffix SUFFIX");
    if (invocation.outputFolder != nullptr && *invocation.outputFolder == 0)
        return UsageError(subcommand, "--output-dir needs a DIR");
    if (invocation.suffix != nullptr) {
        if (*invocation.suffix == 0) return UsageError(subcommand, "--suffix needs a SUFFIX");
        if (operands == 0) return UsageError(subcommand, "--suffix needs at least one INPUT");
        for (const char* operand : invocation.operands)
            if (std::strcmp(operand, "-") == 0)
                return UsageError(subcommand, "--suffix names files: '-' has no name to add a suffix to");
    } else if (operands != 2) {
        return UsageError(subcommand,
            (std::to_string(operands) + (operands == 1 ? " operand" : " operands")
                + " given: INPUT and OUTPUT are needed (or --suffix SUFFIX with INPUTs)")
                .c_str());
    }
    if (invocation.password.kind == PasswordSource::Kind::kStandardInput && invocation.suffix == nullptr
        && std::strcmp(invocation.operands[0], "-") == 0)
        return UsageError(
            subcommand, "--pass stdin needs INPUT other than '-': standard input cannot carry both");
    if (armor && invocation.form == TextForm::kRaw) invocation.form = TextForm::kBase64;
    return Parsed::kRun;
}

// Whether options is one of migrate's own, which the other subcommands refuse.
bool MigrateOptionsUsed(const Invocation& invocation, bool workFactorGiven)
{
    return invocation.newPasswordGiven || workFactorGiven || invocation.removeOld
        || !invocation.recipients.empty() || !invocation.recipientsFiles.empty();
}

bool RecipientsGiven(const Invocation& invocation)
{
    return !invocation.recipients.empty() || !invocation.recipientsFiles.empty();
}

Parsed CheckMigrateCombination(const Invocation& invocation, bool armor, bool workFactorGiven)
{
    const Subcommand* subcommand = &invocation.subcommand;
    if (invocation.toText || armor || invocation.outputFile != nullptr || invocation.form != TextForm::kRaw)
        return UsageError(subcommand, "--to-text, --armor, --hex, --base64 and -o do not apply to migrate");
    if (invocation.operands.empty()) return UsageError(subcommand, "at least one INPUT is needed");
    // A folder holds more than old files, and a file of random bytes passes
    // the old password's padding check one time in 256: only names say
    // which files are old ones.
    if (invocation.recursive && invocation.suffix == nullptr)
        return UsageError(subcommand, "-r goes with --suffix SUFFIX, the ending of the old files' names");
    if (invocation.suffix != nullptr && *invocation.suffix == 0)
        return UsageError(subcommand, "--suffix needs a SUFFIX");
    for (const char* operand : invocation.operands)
        if (std::strcmp(operand, "-") == 0)
            return UsageError(subcommand, "migrate works on named files: '-' has no name to add .age to");
    if (invocation.outputFolder != nullptr && *invocation.outputFolder == 0)
        return UsageError(subcommand, "--output-dir needs a DIR");
    if (invocation.identityFile != nullptr)
        return UsageError(subcommand, "--identity reads age files: decrypt, check and identify take it");
    if (RecipientsGiven(invocation) && (invocation.newPasswordGiven || workFactorGiven))
        return UsageError(
            subcommand, "--recipient and --recipients-file take the place of --new-pass and --work-factor");
    if (invocation.newPasswordGiven && invocation.password.kind == PasswordSource::Kind::kStandardInput
        && invocation.newPassword.kind == PasswordSource::Kind::kStandardInput)
        return UsageError(subcommand, "--pass stdin and --new-pass stdin cannot both read standard input");
    return Parsed::kRun;
}

// identify and check read files and write nothing; identify needs no
// password.
Parsed CheckReadingCombination(const Invocation& invocation, bool armor)
{
    const Subcommand* subcommand = &invocation.subcommand;
    const bool identifying = invocation.subcommand == Subcommand::kIdentify;
    const bool passwordOptions = invocation.password.kind != PasswordSource::Kind::kTerminal
        || invocation.passwordEncoding != nullptr;
    if (identifying && passwordOptions) return UsageError(subcommand, "identify needs no password");
    if (invocation.identityFile != nullptr && passwordOptions)
        return UsageError(subcommand, "--identity takes the place of a password");
    if (invocation.force || invocation.toText || armor || invocation.form != TextForm::kRaw
        || invocation.suffix != nullptr || invocation.outputFile != nullptr || invocation.recursive
        || invocation.outputFolder != nullptr || invocation.allowEmptyPassword
        || invocation.password.allowLong)
        return UsageError(subcommand,
            identifying
                ? "identify takes FILEs, --identity and -q only"
                : "check takes FILEs, --pass, --password-encoding, --form, --identity, -j and -q only");
    if (invocation.operands.empty())
        return UsageError(
            subcommand, identifying ? "identify needs at least one FILE" : "check needs at least one FILE");
    if (invocation.password.kind == PasswordSource::Kind::kStandardInput)
        for (const char* operand : invocation.operands)
            if (std::strcmp(operand, "-") == 0)
                return UsageError(
                    subcommand, "--pass stdin needs FILEs other than '-': standard input cannot carry both");
    return Parsed::kRun;
}

// What one subcommand accepts, beyond what getopt already checked.
Parsed CheckCombination(Invocation& invocation, bool armor, bool workFactorGiven)
{
    const Subcommand* subcommand = &invocation.subcommand;
    if (invocation.subcommand == Subcommand::kMigrate)
        return CheckMigrateCombination(invocation, armor, workFactorGiven);
    if (MigrateOptionsUsed(invocation, workFactorGiven))
        return UsageError(subcommand,
            "--new-pass, --work-factor, --remove, --recipient and --recipients-file apply to migrate");
    if (invocation.identityFile != nullptr && invocation.subcommand != Subcommand::kDecrypt
        && invocation.subcommand != Subcommand::kCheck && invocation.subcommand != Subcommand::kIdentify)
        return UsageError(subcommand, "--identity reads age files: decrypt, check and identify take it");
    if (invocation.identityFile != nullptr && (invocation.toText || armor))
        return UsageError(subcommand, "--identity reads age files, which --to-text and --armor do not");
    const bool decrypting
        = invocation.subcommand == Subcommand::kDecrypt || invocation.subcommand == Subcommand::kCheck;
    if (invocation.layout != LayoutChoice::kFound && !decrypting)
        return UsageError(subcommand, "--form applies to decrypt, check and migrate");
    if (invocation.subcommand == Subcommand::kIdentify || invocation.subcommand == Subcommand::kCheck)
        return CheckReadingCombination(invocation, armor);
    if (IsFileSubcommand(invocation.subcommand)) return CheckFileCombination(invocation, armor);
    if (invocation.toText) return UsageError(subcommand, "--to-text applies to encrypt and decrypt");
    if (armor || invocation.suffix != nullptr || invocation.recursive || invocation.outputFolder != nullptr)
        return UsageError(subcommand, "--armor, --suffix, -r and --output-dir apply to encrypt and decrypt");
    if (invocation.operands.size() > 1) return UsageError(subcommand, "one TEXT at most (quote it)");
    if (invocation.subcommand == Subcommand::kEncryptText && invocation.outputFile != nullptr
        && invocation.form != TextForm::kRaw)
        return UsageError(
            subcommand, "-o FILE receives the raw ciphertext; --hex and --base64 are for standard output");
    if (invocation.password.kind == PasswordSource::Kind::kStandardInput && TextFromStandardInput(invocation))
        return UsageError(
            subcommand, "--pass stdin needs TEXT on the command line: standard input cannot carry both");
    return Parsed::kRun;
}

void PrintVersion()
{
    std::printf("corvanel %s\n", CORVANEL_VERSION);
}

// A whole number of files at once, from 1.
bool ParseJobs(const char* text, unsigned& jobs)
{
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (*text < '0' || *text > '9' || *end != 0 || errno != 0 || value < 1 || value > 4096) return false;
    jobs = unsigned(value);
    return true;
}

// A whole number in scrypt's accepted range.
bool ParseWorkFactor(const char* text, int& workFactor)
{
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (*text < '0' || *text > '9' || *end != 0 || errno != 0 || value < kMinMigrateWorkFactor
        || value > kMaxMigrateWorkFactor)
        return false;
    workFactor = int(value);
    return true;
}

Parsed ParseOptions(int argc, char** argv, Invocation& invocation, bool& armor, bool& workFactorGiven)
{
    const Subcommand* subcommand = &invocation.subcommand;
    opterr = 0;
    optind = 1;
    for (int option; (option = getopt_long(argc, argv, ":o:rqvhVj:", kOptions, nullptr)) != -1;) {
        switch (option) {
        case kPass:
            if (!ParsePasswordSource(optarg, invocation.password))
                return UsageError(
                    subcommand, "--pass takes pass:PW, env:VAR, file:PATH, fd:N or stdin, not ", optarg);
            break;
        case kForce:
            invocation.force = true;
            break;
        case kToText:
            invocation.toText = true;
            break;
        case kHex:
        case kBase64:
            if (!SetForm(invocation, option == kHex ? TextForm::kHex : TextForm::kBase64))
                return UsageError(subcommand, "--hex and --base64 exclude each other");
            break;
        case kOutput:
            invocation.outputFile = optarg;
            break;
        case kArmor:
            armor = true;
            break;
        case kSuffix:
            invocation.suffix = optarg;
            break;
        case kRecursive:
            invocation.recursive = true;
            break;
        case kOutputFolder:
            invocation.outputFolder = optarg;
            break;
        case kAllowEmptyPassword:
            invocation.allowEmptyPassword = true;
            break;
        case kAllowLongPassword:
            invocation.password.allowLong = true;
            break;
        case kPasswordEncoding:
            if (!PasswordEncodingKnown(optarg))
                return UsageError(subcommand,
                    ("--password-encoding: " + std::string(kEncodingsKnownBy) + " knows no encoding ")
                        .c_str(),
                    optarg);
            invocation.passwordEncoding = optarg;
            break;
        case kNewPass:
            if (!ParsePasswordSource(optarg, invocation.newPassword))
                return UsageError(
                    subcommand, "--new-pass takes pass:PW, env:VAR, file:PATH, fd:N or stdin, not ", optarg);
            invocation.newPasswordGiven = true;
            break;
        case kWorkFactor:
            if (!ParseWorkFactor(optarg, invocation.workFactor))
                return UsageError(
                    subcommand, "--work-factor takes a whole number from 10 to 22, not ", optarg);
            workFactorGiven = true;
            break;
        case kForm:
            if (std::strcmp(optarg, "stream") == 0)
                invocation.layout = LayoutChoice::kStream;
            else if (std::strcmp(optarg, "piece") == 0)
                invocation.layout = LayoutChoice::kPiece;
            else
                return UsageError(subcommand, "--form takes stream or piece, not ", optarg);
            break;
        case kRemove:
            invocation.removeOld = true;
            break;
        case kRecipient:
            invocation.recipients.push_back(optarg);
            break;
        case kRecipientsFile:
            invocation.recipientsFiles.push_back(optarg);
            break;
        case kIdentity:
            if (invocation.identityFile != nullptr) return UsageError(subcommand, "--identity is given once");
            invocation.identityFile = optarg;
            break;
        case kJobs:
            if (!ParseJobs(optarg, invocation.jobs))
                return UsageError(
                    subcommand, "-j takes a whole number of files at once from 1 to 4096, not ", optarg);
            break;
        case kQuiet:
            invocation.quiet = true;
            break;
        case kVerbose:
            invocation.verbose = true;
            break;
        case kHelp:
            PrintHelp(subcommand);
            return Parsed::kDone;
        case kVersion:
            PrintVersion();
            return Parsed::kDone;
        case ':':
            return UsageError(subcommand, "missing value of ", argv[optind - 1]);
        default:
            return UsageError(subcommand, "unknown option ", argv[optind - 1]);
        }
    }
    for (int i = optind; i < argc; ++i) invocation.operands.push_back(argv[i]);
    return Parsed::kRun;
}

} // namespace

bool TextFromStandardInput(const Invocation& invocation)
{
    return invocation.operands.empty() || std::strcmp(invocation.operands[0], "-") == 0;
}

Parsed ParseCommandLine(int argc, char** argv, Invocation& invocation)
{
    if (argc < 2) return UsageError(nullptr, "a subcommand is needed");
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        PrintHelp(nullptr);
        return Parsed::kDone;
    }
    if (std::strcmp(argv[1], "--version") == 0 || std::strcmp(argv[1], "-V") == 0) {
        PrintVersion();
        return Parsed::kDone;
    }
    const SubcommandName* named = nullptr;
    for (const SubcommandName& each : kSubcommands)
        if (std::strcmp(argv[1], each.name) == 0) named = &each;
    if (named == nullptr) return UsageError(nullptr, "unknown subcommand ", argv[1]);
    invocation.subcommand = named->subcommand;

    bool armor = false;
    bool workFactorGiven = false;
    const Parsed parsed = ParseOptions(argc - 1, argv + 1, invocation, armor, workFactorGiven);
    if (parsed != Parsed::kRun) return parsed;
    const Parsed combined = CheckCombination(invocation, armor, workFactorGiven);
    if (combined != Parsed::kRun) return combined;
    if (invocation.subcommand != Subcommand::kIdentify && invocation.identityFile == nullptr
        && invocation.password.kind == PasswordSource::Kind::kTerminal && !TerminalAvailable())
        return UsageError(&invocation.subcommand, "no --pass given and no terminal to ask for the password");
    return Parsed::kRun;
}
