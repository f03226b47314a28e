// The command line: which subcommand, with which options and operands.
// Every rule about what goes with what is checked here, so that the
// subcommands only run.
#pragma once

#include <vector>

#include "password_source.h"
#include "text_forms.h"

enum class Subcommand { kEncrypt, kDecrypt, kEncryptText, kDecryptText, kIdentify, kMigrate, kCheck };

// migrate --work-factor: scrypt's, as age's own default and the range the
// age framing accepts (tied to it where that is built).
constexpr int kDefaultMigrateWorkFactor = 18;
constexpr int kMinMigrateWorkFactor = 10;
constexpr int kMaxMigrateWorkFactor = 22;

// migrate --form: the layout of the old files, or found from their bytes.
enum class OldForm { kFound, kStream, kPiece };

struct Invocation {
    Subcommand subcommand = Subcommand::kEncrypt;
    PasswordSource password;
    bool force = false;
    bool toText = false;
    bool quiet = false;
    bool verbose = false; // -v: the library's own message after the tool's
    bool allowEmptyPassword = false;
    // --password-encoding ENC: the password's bytes as a host working in ENC
    // passes them; null: as given.
    const char* passwordEncoding = nullptr;
    // --to-text and the text subcommands: the text's form. INPUT OUTPUT:
    // the armour (kRaw: none).
    TextForm form = TextForm::kRaw;
    const char* outputFile = nullptr; // -o FILE
    const char* suffix = nullptr; // --suffix SUFFIX: every operand an INPUT
    bool recursive = false; // -r: with --suffix or migrate, every regular file under the folders named
    const char* outputFolder = nullptr; // --output-dir DIR: with --suffix or migrate, the outputs under DIR
    std::vector<const char*> operands;
    // migrate: the age passphrase (kTerminal: asked, or the old password),
    // scrypt's work factor, the old files' form and whether the old files go
    // once proven.
    PasswordSource newPassword;
    bool newPasswordGiven = false;
    int workFactor = kDefaultMigrateWorkFactor;
    OldForm oldForm = OldForm::kFound;
    bool removeOld = false;
};

enum class Parsed { kRun, kDone, kUsageError };

// kDone: --help (-h) or --version (-V) was answered on standard output. kUsageError:
// the reason and a usage line went to standard error.
Parsed ParseCommandLine(int argc, char** argv, Invocation& invocation);

// Whether the text to work on comes from standard input (TEXT absent or "-").
bool TextFromStandardInput(const Invocation& invocation);
