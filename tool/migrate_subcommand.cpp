// migrate: each old file decrypted with the old password and written as an
// age file for the new passphrase, which is then read back and compared with
// the plaintext before anything counts as done. Only then, and only with
// --remove, does the old file go.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "age_decryptor.h"
#include "age_descriptor_streams.h"
#include "age_encryptor.h"
#include "age_primitives.h"
#include "age_report.h"
#include "age_sizes.h"
#include "any_form_decryption.h"
#include "armour_streams.h"
#include "batch_run.h"
#include "exit_status.h"
#include "input_file.h"
#include "library_call.h"
#include "messages.h"
#include "operations.h"
#include "output_file.h"
#include "password_encoding.h"
#include "progress.h"
#include "status.h"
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
// empty answer keeps the old password as it was given (before any
// --password-encoding: age takes passphrases as typed), as does the absence
// of a terminal. An empty passphrase needs --allow-empty-password, as an
// empty password for encrypting does.
bool ObtainNewPassphrase(
    const Invocation& invocation, const SecretBuffer& oldPasswordGiven, SecretBuffer& passphrase)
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
    if (passphrase.Size() == 0) passphrase.Append(oldPasswordGiven.Text(), oldPasswordGiven.Size());
    if (passphrase.Size() > 0 || invocation.allowEmptyPassword) return true;
    ReportFailure("the age passphrase is empty (--allow-empty-password takes it anyway)");
    return false;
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

// Takes each plaintext byte of the old file's decryption into both the age
// file and the print as it comes.
class PlaintextToAge final : public Sink {
public:
    PlaintextToAge(AgeEncryptor& encryptor, PrintTaker& print)
        : encryptor_(encryptor)
        , print_(print)
    {
    }

    bool Accept(const std::uint8_t* plain, std::size_t count) override
    {
        if (!print_.Write(plain, count)) sealed_ = AgeResult::kPrimitiveFailed;
        if (sealed_ == AgeResult::kOk) sealed_ = encryptor_.Add(plain, count);
        if (sealed_ == AgeResult::kOk) return true;
        // The call ends with the library's write message, which the tool's
        // own words replace.
        SetStatus(kMessageWritingDestination);
        return false;
    }

    AgeResult Sealed() const { return sealed_; }

private:
    AgeEncryptor& encryptor_;
    PrintTaker& print_;
    AgeResult sealed_ = AgeResult::kOk;
};

// INPUT in the layout --form names: read as it comes (stream), or whole (piece).
AnyFormResult DecryptInNamedForm(
    OldForm form, InputFile& input, CountingSource& counted, const SecretBuffer& password, Sink& plaintext)
{
    AnyFormResult result;
    result.form = form == OldForm::kPiece ? CiphertextKind::kPiece : CiphertextKind::kStream;
    std::string pieceText;
    HostEndpoints endpoints;
    endpoints.destination = &plaintext;
    if (form == OldForm::kPiece) {
        if (!ReadPieceText(input, pieceText)) return result;
        endpoints.text = pieceText.c_str();
    } else {
        endpoints.source = &counted;
    }
    result.libraryMessage
        = RunLibraryCall(form == OldForm::kPiece ? kDecryptTextFile : kDecryptFile, endpoints, password);
    result.opened = result.libraryMessage.empty();
    return result;
}

// Decrypts INPUT with the old password, in the layout --form names or, as
// decrypt does, the one it has, each plaintext byte given to both the age
// file and the print as it comes. A single window whose plaintext begins
// with the marker byte is refused without --form: as the piece form it
// would lose those bytes, as the stream form keep them, and the old file
// may be about to go.
bool DecryptOldFile(const Invocation& invocation, InputFile& input, const SecretBuffer& oldPassword,
    AgeEncryptor& encryptor, PrintTaker& print, const std::string& ageFile, const AgeOutputFile& written)
{
    PlaintextToAge toAge(encryptor, print);
    CountingSource counted(input.Bytes());
    AnyFormResult result;
    {
        Progress progress(
            invocation.oldForm == OldForm::kPiece ? 0 : input.Size(), &counted.Done(), STDERR_FILENO);
        result = invocation.oldForm == OldForm::kFound
            ? DecryptAnyForm(counted, TextForm::kRaw, oldPassword, toAge)
            : DecryptInNamedForm(invocation.oldForm, input, counted, oldPassword, toAge);
    }
    AgeResult sealed = toAge.Sealed();
    if (sealed != AgeResult::kOk) {
        ReportAgeFailure(sealed, ageFile, 0, ageFile, written.WriteError());
    } else if (input.ReadError() != 0) {
        ReportAbout(input.Subject(), PlainWords(input.ReadError()), "");
    } else if (result.notArmour) {
        ReportAbout(input.Subject(), std::string("not ") + FormName(result.armour) + " armour", "");
    } else if (result.form == CiphertextKind::kNotOurs) {
        ReportAbout(input.Subject(), "not a ciphertext of ours (" + result.reason + ")", "");
    } else if (!result.opened) {
        if (!result.libraryMessage.empty()) {
            ReportNotOpened(input.Subject(), "wrong password or damaged file", result.libraryMessage);
            SuggestOtherEncodings(oldPassword);
        }
    } else if (result.form == CiphertextKind::kEitherForm && result.beginsWithMarker) {
        ReportAbout(input.Subject(),
            "could be in either form: its plaintext begins with the marker byte 0xa7, which the piece form "
            "drops; give --form stream or --form piece",
            "");
    } else {
        sealed = encryptor.Finish();
        if (sealed == AgeResult::kOk) return true;
        ReportAgeFailure(sealed, ageFile, 0, ageFile, written.WriteError());
    }
    return false;
}

// Reads the age file back from the disk's copy, not from memory, and
// compares its plaintext's print with the one taken on the way in.
bool ReadsBackAs(OutputFile& output, const SecretBuffer& passphrase, const PlaintextPrint& expected)
{
    if (!output.WriteOut()) {
        ReportAbout(output.Subject(), PlainWords(errno), "");
        return false;
    }
    // The library's destination writes a file that it opened for writing
    // only: it is opened again, for reading, through its entry under /proc.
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

// The folder that holds path, as a name to open, and path's last name.
std::pair<std::string, std::string> FolderAndName(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {".", path};
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

// The old file goes only once the age file is on the disk: its data, and its
// name in the folder. The name goes through its folder, opened once, and only
// while it still names the file read: a folder on its way swapped for a link
// since then would take the removal to another file.
bool RemoveOldFile(const std::string& ageFile, const InputFile& input)
{
    const int ageFolder = open(FolderAndName(ageFile).first.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool synced = ageFolder >= 0 && fsync(ageFolder) == 0;
    if (ageFolder >= 0) close(ageFolder);
    const auto [folder, name] = FolderAndName(input.Subject());
    const int inputFolder = synced ? open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    struct stat named { };
    const bool found
        = inputFolder >= 0 && fstatat(inputFolder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0;
    const bool same
        = found && named.st_dev == input.Identity().volume && named.st_ino == input.Identity().file;
    const bool removed = same && unlinkat(inputFolder, name.c_str(), 0) == 0;
    const int error = errno;
    if (inputFolder >= 0) close(inputFolder);
    if (found && !same) {
        ReportAbout(input.Subject(), "kept: replaced since it was read", "");
        return false;
    }
    if (!removed) {
        ReportAbout(input.Subject(), std::string("kept: ") + PlainWords(error), "");
        return false;
    }
    return true;
}

// The age file holds what the old file held, so it gets no permission the
// old file lacks; a new one keeps no more than the umask left it.
bool NarrowedToOldMode(const InputFile& input, const OutputFile& output, const struct stat& opened)
{
    struct stat old { };
    if (fstat(input.Descriptor(), &old) == 0) {
        const mode_t narrowed = opened.st_mode & old.st_mode & 0777;
        if (narrowed == (opened.st_mode & 07777) || fchmod(output.Descriptor(), narrowed) == 0) return true;
    }
    ReportAbout(output.Subject(), "could not be given the old file's permissions: " + PlainWords(errno), "");
    return false;
}

// INPUT, open, into ageFile; on success the old file is gone where --remove
// asks.
bool MigrateOne(const Invocation& invocation, InputFile& input, const std::string& ageFile,
    const SecretBuffer& oldPassword, const SecretBuffer& passphrase)
{
    // The proof reads the age file back, which only a regular file gives;
    // anything else is refused before it is opened (a FIFO would wait for a
    // reader).
    struct stat existing { };
    if (stat(ageFile.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
        ReportAbout(ageFile, "not a regular file, which the age file must be to be read back", "");
        return false;
    }
    OutputFile output;
    if (!output.Open(ageFile.c_str(), invocation.force, &input.Identity())) return false;
    struct stat opened { };
    if (fstat(output.Descriptor(), &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ReportAbout(ageFile, "not a regular file, which the age file must be to be read back", "");
        return false;
    }
    if (!NarrowedToOldMode(input, output, opened)) return false;

    AgeOutputFile written(output);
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
    if (invocation.removeOld && (!output.WriteOut() || fsync(output.Descriptor()) != 0)) {
        ReportAbout(output.Subject(), PlainWords(errno), "");
        return false;
    }
    return output.Commit() && (!invocation.removeOld || RemoveOldFile(ageFile, input));
}

} // namespace

int RunMigrateSubcommand(const Invocation& invocation)
{
    SecretBuffer oldPassword;
    SecretBuffer oldPasswordGiven;
    SecretBuffer passphrase;
    if (!ObtainPasswordIn(
            invocation.passwordEncoding, invocation.password, false, true, oldPassword, &oldPasswordGiven)
        || !ObtainNewPassphrase(invocation, oldPasswordGiven, passphrase))
        return kExitFailure;
    return RunBatch(invocation, ".age", true,
        invocation.removeOld ? "migrated (old file removed)" : "migrated",
        [&](InputFile& input, const std::string& ageFile) {
            return MigrateOne(invocation, input, ageFile, oldPassword, passphrase);
        });
}
