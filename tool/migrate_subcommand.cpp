// migrate: each old file decrypted with the old password and written as an
// age file for the new passphrase, which is then read back and compared with
// the plaintext before anything counts as done. Only then, and only with
// --remove, does the old file go.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "age_decryptor.h"
#include "age_descriptor_streams.h"
#include "age_encryptor.h"
#include "age_primitives.h"
#include "age_report.h"
#include "age_sizes.h"
#include "corvanel_encrypt.h"
#include "exit_status.h"
#include "input_file.h"
#include "output_destination.h"
#include "piped_call.h"
#include "subcommands.h"
#include "terminal_prompt.h"
#include "tool_messages.h"

static_assert(kDefaultMigrateWorkFactor == kDefaultWorkFactor && kMinMigrateWorkFactor == kMinWorkFactor
        && kMaxMigrateWorkFactor == kMaxWorkFactor,
    "the command line's work factors are the age framing's");

namespace {

const std::uint8_t* Bytes(const SecretBuffer& secret)
{
    return reinterpret_cast<const std::uint8_t*>(secret.Text());
}

// What a plaintext was: its length and its SHA-256, so that the proof needs
// no copy of it.
struct PlaintextPrint {
    std::uint64_t size = 0;
    std::uint8_t digest[Sha256::kDigestSize] = {};
};

// Takes a plaintext as it comes and keeps its print.
class PrintTaker final : public AgeOutput {
public:
    bool Write(const std::uint8_t* bytes, std::size_t count) override
    {
        print_.size += count;
        return digest_.Add(bytes, count);
    }
    bool Finish(PlaintextPrint& print)
    {
        print = print_;
        return digest_.Finish(print.digest);
    }

private:
    Sha256 digest_;
    PlaintextPrint print_;
};

// Without --new-pass, the terminal (where there is one) is asked twice; an
// empty answer keeps the old password, as does the absence of a terminal.
bool ObtainNewPassphrase(
    const Invocation& invocation, const SecretBuffer& oldPassword, SecretBuffer& passphrase)
{
    if (invocation.newPasswordGiven)
        return ObtainPassword(invocation.newPassword, true, invocation.allowEmptyPassword, passphrase);
    SecretBuffer verified;
    if (TerminalAvailable()) {
        if (!AskWithoutEcho("New age passphrase (Enter: the old password): ", passphrase)
            || !AskWithoutEcho("Verify new age passphrase: ", verified))
            return false;
        if (passphrase.Size() != verified.Size()
            || std::memcmp(passphrase.Text(), verified.Text(), passphrase.Size()) != 0) {
            ReportFailure("the passphrases do not match");
            return false;
        }
    }
    if (passphrase.Size() == 0) passphrase.Append(oldPassword.Text(), oldPassword.Size());
    return true;
}

std::string AgeFileName(const Invocation& invocation, const char* input)
{
    if (invocation.outputFolder == nullptr) return std::string(input) + ".age";
    const char* slash = std::strrchr(input, '/');
    return std::string(invocation.outputFolder) + "/" + (slash != nullptr ? slash + 1 : input) + ".age";
}

// A piece-form file is a text the library decrypts whole; it holds no zero
// byte, so it reads as one string.
bool ReadPieceText(const InputFile& input, std::string& text)
{
    char chunk[65536];
    for (;;) {
        const ssize_t count = read(input.Descriptor(), chunk, sizeof chunk);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) {
            ReportAbout(input.Subject(), PlainWords(errno), "");
            return false;
        }
        if (count == 0) break;
        text.append(chunk, std::size_t(count));
    }
    if (text.find('\0') == std::string::npos) return true;
    ReportAbout(input.Subject(), "holds a zero byte, which no piece-form file does", "");
    return false;
}

// Decrypts INPUT with the old password, each plaintext byte given to both
// the age file and the print as it comes.
bool DecryptOldFile(const Invocation& invocation, const InputFile& input, const SecretBuffer& oldPassword,
    AgeEncryptor& encryptor, PrintTaker& print, const std::string& ageFile,
    const DescriptorAgeOutput& written)
{
    AgeResult sealed = AgeResult::kOk;
    const ByteSink toAge = [&](const char* bytes, std::size_t count) {
        const auto* plain = reinterpret_cast<const std::uint8_t*>(bytes);
        if (!print.Write(plain, count)) sealed = AgeResult::kPrimitiveFailed;
        if (sealed == AgeResult::kOk) sealed = encryptor.Add(plain, count);
        return sealed == AgeResult::kOk;
    };
    PipedSource source;
    std::string pieceText;
    FileDestinationCall call = cDecryptFile;
    if (invocation.oldForm == OldForm::kPiece) {
        if (!ReadPieceText(input, pieceText)) return false;
        source.text = pieceText.c_str();
        call = cDecryptTextFile;
    } else {
        source.descriptor = input.Descriptor();
        source.size = input.Size();
    }
    const PipedOutcome outcome = RunPipedCall(call, source, TextForm::kRaw, toAge, oldPassword);
    if (sealed != AgeResult::kOk) {
        ReportAgeFailure(sealed, ageFile, 0, ageFile, written.WriteError());
    } else if (outcome.readError != 0) {
        ReportAbout(input.Subject(), PlainWords(outcome.readError), "");
    } else if (!outcome.Succeeded()) {
        ReportAbout(input.Subject(), "wrong password or damaged file", outcome.libraryMessage);
    } else {
        sealed = encryptor.Finish();
        if (sealed == AgeResult::kOk) return true;
        ReportAgeFailure(sealed, ageFile, 0, ageFile, written.WriteError());
    }
    return false;
}

// Reads the age file back from the disk's copy, not from memory, and
// compares its plaintext's print with the one taken on the way in.
bool ReadsBackAs(
    const OutputDestination& output, const SecretBuffer& passphrase, const PlaintextPrint& expected)
{
    const std::string written = "/proc/self/fd/" + std::to_string(output.Descriptor());
    const int reading = open(written.c_str(), O_RDONLY | O_CLOEXEC);
    if (reading < 0) {
        ReportAbout(output.Subject(), "could not be read back: " + PlainWords(errno), "");
        return false;
    }
    DescriptorAgeInput ageInput(reading);
    PrintTaker taker;
    const auto decryptor = std::make_unique<AgeDecryptor>(ageInput, taker);
    const AgeResult result = decryptor->Run(Bytes(passphrase), passphrase.Size());
    close(reading);
    PlaintextPrint found;
    if (result != AgeResult::kOk || !taker.Finish(found)) {
        ReportAgeFailure(result, output.Subject(), ageInput.ReadError(), output.Subject(), 0);
        return false;
    }
    if (found.size != expected.size || std::memcmp(found.digest, expected.digest, sizeof found.digest) != 0) {
        ReportAbout(output.Subject(), "does not read back as the old file's plaintext", "");
        return false;
    }
    return true;
}

// The old file goes only once the age file is on the disk: its data, and its
// name in the folder.
bool RemoveOldFile(const std::string& ageFile, const char* input)
{
    const std::size_t slash = ageFile.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : ageFile.substr(0, slash + 1);
    const int folderDescriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool synced = folderDescriptor >= 0 && fsync(folderDescriptor) == 0;
    if (folderDescriptor >= 0) close(folderDescriptor);
    if (!synced || unlink(input) != 0) {
        ReportAbout(input, std::string("kept: ") + PlainWords(errno), "");
        return false;
    }
    return true;
}

struct Tally {
    int migrated = 0;
    int removed = 0;
    int failed = 0;
};

bool MigrateOne(const Invocation& invocation, const char* inputName, const SecretBuffer& oldPassword,
    const SecretBuffer& passphrase, Tally& tally)
{
    InputFile input;
    if (!input.Open(inputName)) return false;
    const std::string ageFile = AgeFileName(invocation, inputName);
    OutputDestination output;
    if (!output.Open(ageFile.c_str(), invocation.force, &input.Identity())) return false;

    DescriptorAgeOutput written(output.Descriptor());
    const auto encryptor = std::make_unique<AgeEncryptor>(written);
    const AgeResult started = encryptor->Start(Bytes(passphrase), passphrase.Size(), invocation.workFactor);
    if (started != AgeResult::kOk) {
        ReportAgeFailure(started, output.Subject(), 0, output.Subject(), written.WriteError());
        return false;
    }
    PrintTaker print;
    PlaintextPrint expected;
    if (!DecryptOldFile(invocation, input, oldPassword, *encryptor, print, output.Subject(), written))
        return false;
    if (!print.Finish(expected)) {
        ReportAgeFailure(AgeResult::kPrimitiveFailed, output.Subject(), 0, output.Subject(), 0);
        return false;
    }
    if (!ReadsBackAs(output, passphrase, expected)) return false;
    if (invocation.removeOld && fsync(output.Descriptor()) != 0) {
        ReportAbout(output.Subject(), PlainWords(errno), "");
        return false;
    }
    if (!output.Commit()) return false;
    ++tally.migrated;
    if (!invocation.removeOld) return true;
    if (!RemoveOldFile(ageFile, inputName)) return false;
    ++tally.removed;
    return true;
}

} // namespace

int RunMigrateSubcommand(const Invocation& invocation)
{
    SecretBuffer oldPassword;
    SecretBuffer passphrase;
    if (!ObtainPassword(invocation.password, false, true, oldPassword)
        || !ObtainNewPassphrase(invocation, oldPassword, passphrase))
        return kExitFailure;
    Tally tally;
    for (const char* input : invocation.operands)
        if (!MigrateOne(invocation, input, oldPassword, passphrase, tally)) ++tally.failed;
    std::string summary = "migrated " + std::to_string(tally.migrated) + " of "
        + std::to_string(invocation.operands.size()) + (invocation.operands.size() == 1 ? " file" : " files")
        + " into age";
    if (invocation.removeOld) summary += ", " + std::to_string(tally.removed) + " old removed";
    if (tally.failed > 0) summary += ", " + std::to_string(tally.failed) + " failed";
    std::fprintf(stderr, "corvanel: %s\n", summary.c_str());
    return tally.failed == 0 ? kExitSuccess : kExitFailure;
}
