// migrate: each old file decrypted with the old password and written as an
// age file for the new passphrase, which is then read back and compared with
// the plaintext before anything counts as done. Only then, and only with
// --remove, does the old file go, and only while it is still the file read,
// unchanged, and the age file has everything it had.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "age_decryption.h"
#include "age_descriptor_streams.h"
#include "age_encryptor.h"
#include "age_file_proof.h"
#include "age_key_files.h"
#include "age_keys.h"
#include "age_report.h"
#include "age_sizes.h"
#include "any_form_decryption.h"
#include "armour_streams.h"
#include "batch_run.h"
#include "exit_status.h"
#include "host_system.h"
#include "input_file.h"
#include "input_start.h"
#include "library_call.h"
#include "messages.h"
#include "migrate_seam.h"
#include "migration_files.h"
#include "operations.h"
#include "output_file.h"
#include "password_encoding.h"
#include "progress.h"
#include "replay_source.h"
#include "status.h"
#include "subcommands.h"
#include "terminal_prompt.h"
#include "tool_messages.h"

static_assert(kDefaultMigrateWorkFactor == kDefaultWorkFactor && kMinMigrateWorkFactor == kMinWorkFactor
        && kMaxMigrateWorkFactor == kMaxWorkFactor,
    "the command line's work factors are the age framing's");

namespace {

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
    // age is given the passphrase on a terminal, in UTF-8: other bytes
    // would make a file nobody can open by typing.
    if (!IsUtf8(passphrase)) {
        ReportFailure("the age passphrase would not be UTF-8, which nobody can type into age; give one "
                      "with --new-pass");
        return false;
    }
    if (passphrase.Size() > 0 || invocation.allowEmptyPassword) return true;
    ReportFailure("the age passphrase is empty (--allow-empty-password takes it anyway)");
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

// Decrypts INPUT with the old password, in the layout --form names or, as
// decrypt does, the one it has, each plaintext byte given to both the age
// file and the print as it comes. A file the layout decision leaves
// undecided is refused without --form, as decrypt refuses it: the old file
// may be about to go.
bool DecryptOldFile(const Invocation& invocation, InputFile& input, Source& bytes,
    const SecretBuffer& oldPassword, AgeEncryptor& encryptor, PrintTaker& print, const std::string& ageFile,
    const AgeOutputFile& written)
{
    PlaintextToAge toAge(encryptor, print);
    CountingSource counted(bytes);
    AnyFormResult result;
    {
        Progress progress(
            invocation.layout == LayoutChoice::kPiece ? 0 : input.Size(), &counted.Done(), fileno(stderr));
        result = DecryptAnyForm(counted, TextForm::kRaw, invocation.layout, oldPassword, toAge);
    }
    const LayoutDecision& decision = result.decision;
    AgeResult sealed = toAge.Sealed();
    if (sealed != AgeResult::kOk) {
        ReportAgeFailure(sealed, ageFile, 0, ageFile, written.WriteError());
    } else if (input.ReadError() != 0) {
        ReportAbout(input.Subject(), PlainWords(input.ReadError()), "");
    } else if (result.notArmour) {
        ReportAbout(input.Subject(), std::string("not ") + FormName(result.armour) + " armour", "");
    } else if (decision.form == CiphertextLayout::kAgeFile) {
        ReportAbout(input.Subject(), "is an age file already", "");
    } else if (decision.form == CiphertextLayout::kNotOurs) {
        ReportAbout(input.Subject(), "not a ciphertext of ours (" + decision.reason + ")", "");
    } else if (decision.undecided) {
        ReportAbout(input.Subject(), kUndecidedWords, "");
    } else if (!decision.opened) {
        if (!decision.libraryMessage.empty()) {
            ReportNotOpened(input.Subject(), "wrong password or damaged file", decision.libraryMessage);
            SuggestOtherEncodings(oldPassword);
        }
    } else {
        sealed = encryptor.Finish();
        if (sealed == AgeResult::kOk) return true;
        ReportAgeFailure(sealed, ageFile, 0, ageFile, written.WriteError());
    }
    return false;
}

// Why --remove leaves an old file although its age file is proven: words
// for the done line, or empty when it may go.
std::string WhyKept(bool link, const std::string& notKept)
{
    if (link) return "a symbolic link, which is not followed for removal";
    if (!notKept.empty()) return "the age file could not be given its " + notKept;
    return "";
}

// The old file goes only once the age file is on the disk, its data and its
// name in the folder, and only while the old file's name still holds the
// file read, unchanged.
bool RemoveOldFile(const std::string& ageFile, const InputFile& input, const FileState& read)
{
    if (!SyncFolderOf(ageFile)) {
        ReportAbout(ageFile, PlainWords(errno), "");
        return false;
    }
    BeforeOldFileRemoval(input.Subject());
    const Removal removal = RemoveIfUnchanged(input.Subject(), read);
    if (removal == Removal::kRemoved) return true;
    if (removal == Removal::kChanged)
        ReportAbout(
            input.Subject(), "kept: changed while it was migrated; " + ageFile + " holds it as read", "");
    else if (removal == Removal::kSymbolicLink)
        ReportAbout(input.Subject(), "kept: now a symbolic link; " + ageFile + " holds the file read", "");
    else
        ReportAbout(input.Subject(), "kept: " + PlainWords(errno), "");
    return false;
}

// Whom the age files are for: the recipients when given, else the
// passphrase.
struct AgeTarget {
    SecretBuffer passphrase;
    std::vector<X25519Recipient> recipients;
};

bool ObtainRecipients(const Invocation& invocation, std::vector<X25519Recipient>& recipients)
{
    for (const char* text : invocation.recipients) {
        X25519Recipient recipient;
        if (!ParseRecipient(text, recipient)) {
            ReportFailure("--recipient %s: not an age recipient (age1...)", text);
            return false;
        }
        recipients.push_back(recipient);
    }
    for (const char* name : invocation.recipientsFiles)
        if (!ReadRecipientsFile(name, recipients)) return false;
    return true;
}

// Each scrypt at work factor N holds 128 r 2^N bytes (r = 8): no more of them
// at once than half the memory free now, the rest left to everything else.
unsigned JobsForMemory(const Invocation& invocation, unsigned jobs)
{
    const std::uint64_t each = std::uint64_t(1024) << invocation.workFactor;
    const std::uint64_t available = AvailableMemory();
    if (available == 0) return jobs;
    const std::uint64_t fitting = std::max<std::uint64_t>(1, available / 2 / each);
    if (fitting >= jobs) return jobs;
    ReportFailure("-j %u lowered to %u: each scrypt at work factor %d holds %llu MiB, and %llu MiB are free",
        jobs, unsigned(fitting), invocation.workFactor, static_cast<unsigned long long>(each >> 20),
        static_cast<unsigned long long>(available >> 20));
    return unsigned(fitting);
}

// Opens ageFile, writes into it the age file of INPUT's plaintext (bytes),
// and proves it. Reports and returns false on failure.
bool WriteProvenAgeFile(const Invocation& invocation, InputFile& input, Source& bytes,
    const std::string& ageFile, const SecretBuffer& oldPassword, const AgeTarget& target, OutputFile& output)
{
    // The proof reads the age file back, which only a regular file gives;
    // anything else is refused before it is opened (a FIFO would wait for a
    // reader).
    FileIdentity existing;
    if (IdentityOfName(ageFile.c_str(), existing) && !existing.regular) {
        ReportAbout(ageFile, "not a regular file, which the age file must be to be read back", "");
        return false;
    }
    if (!output.Open(ageFile.c_str(), invocation.force, &input.Identity())) return false;
    FileIdentity opened;
    if (!IdentityOf(output.Descriptor(), opened) || !opened.regular) {
        ReportAbout(ageFile, "not a regular file, which the age file must be to be read back", "");
        return false;
    }
    AgeOutputFile written(output);
    const auto encryptor = std::make_unique<AgeEncryptor>(written);
    const AgeResult started = target.recipients.empty()
        ? encryptor->Start(reinterpret_cast<const std::uint8_t*>(target.passphrase.Text()),
            target.passphrase.Size(), invocation.workFactor)
        : encryptor->Start(target.recipients);
    if (started != AgeResult::kOk) {
        ReportAgeFailure(started, output.Subject(), 0, output.Subject(), written.WriteError());
        return false;
    }
    PrintTaker print;
    PlaintextPrint expected;
    if (!DecryptOldFile(invocation, input, bytes, oldPassword, *encryptor, print, output.Subject(), written))
        return false;
    if (!print.Finish(expected)) {
        ReportAgeFailure(AgeResult::kPrimitiveFailed, output.Subject(), 0, output.Subject(), 0);
        return false;
    }
    return ReadsBackAs(output, encryptor->KeysForProof(), expected);
}

// The age file is written, then proven, then given the old file's owner,
// attributes, mode and times, and only then its name; the old file goes
// last, where --remove asks and nothing keeps it.
WorkOutcome MigrateOne(const Invocation& invocation, InputFile& input, const std::string& ageFile,
    const SecretBuffer& oldPassword, const AgeTarget& target, std::string& done)
{
    FileState read;
    if (!StateOf(input.Descriptor(), read)) {
        ReportAbout(input.Subject(), PlainWords(errno), "");
        return WorkOutcome::kFailed;
    }
    // An age file is never taken for an old one, whatever its name: its
    // bytes might pass the old password's padding check.
    InputStart start;
    if (!start.Read(input)) return WorkOutcome::kFailed;
    if (start.BeginsAsAgeFile()) {
        ReportAbout(input.Subject(), "already an age file, skipped", "");
        return WorkOutcome::kSkipped;
    }
    ReplaySource bytes(start.Bytes(), start.Ended(), input.Bytes());
    bool link = false;
    if (invocation.removeOld && !NamesSymbolicLink(input.Subject(), link)) {
        ReportAbout(input.Subject(), PlainWords(errno), "");
        return WorkOutcome::kFailed;
    }
    OutputFile output;
    if (!WriteProvenAgeFile(invocation, input, bytes, ageFile, oldPassword, target, output))
        return WorkOutcome::kFailed;
    AfterProof(input.Subject());
    // What was read is what the age file holds; a file that changed
    // meanwhile may hold more, or a mix, and gets no age file.
    FileState now;
    if (!StateOf(input.Descriptor(), now) || !SameState(now, read)) {
        ReportAbout(input.Subject(), "changed while it was migrated: no age file written", "");
        return WorkOutcome::kFailed;
    }
    std::string notKept;
    if (!TakeOverOldFilesMetadata(input.Descriptor(), read, output.Descriptor(), notKept)) {
        ReportAbout(output.Subject(), "could not be given the old file's metadata: " + PlainWords(errno), "");
        return WorkOutcome::kFailed;
    }
    if (invocation.removeOld && !SyncFile(output.Descriptor())) {
        ReportAbout(output.Subject(), PlainWords(errno), "");
        return WorkOutcome::kFailed;
    }
    const std::string kept = invocation.removeOld ? WhyKept(link, notKept) : "";
    if (!output.Commit()) return WorkOutcome::kFailed;
    if (!kept.empty()) {
        done = "migrated (old file kept: " + kept + ")";
    } else if (!notKept.empty()) {
        done = "migrated (without the old file's " + notKept + ")";
    } else if (invocation.removeOld && !RemoveOldFile(ageFile, input, read)) {
        return WorkOutcome::kFailed;
    }
    return WorkOutcome::kDone;
}

} // namespace

int RunMigrateSubcommand(const Invocation& invocation)
{
    SecretBuffer oldPassword;
    SecretBuffer oldPasswordGiven;
    AgeTarget target;
    if (!ObtainRecipients(invocation, target.recipients)
        || !ObtainPasswordIn(
            invocation.passwordEncoding, invocation.password, false, true, oldPassword, &oldPasswordGiven)
        || (target.recipients.empty()
            && !ObtainNewPassphrase(invocation, oldPasswordGiven, target.passphrase)))
        return kExitFailure;
    BatchNaming naming;
    naming.taken = invocation.suffix;
    naming.added = ".age";
    Invocation bounded = invocation;
    if (target.recipients.empty()) bounded.jobs = JobsForMemory(invocation, BatchJobs(invocation));
    return RunBatch(bounded, naming, invocation.removeOld ? "migrated (old file removed)" : "migrated",
        [&](InputFile& input, const std::string& ageFile, std::string& done) {
            return MigrateOne(invocation, input, ageFile, oldPassword, target, done);
        });
}
