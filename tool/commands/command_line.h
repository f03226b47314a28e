// The command line: which subcommand, with which options and operands.
// Every rule about what goes with what is checked here, so that the
// subcommands only run.
#pragma once

#include <vector>

#include "layout_decision.h"
#include "password_source.h"
#include "subcommand.h"
#include "text_forms.h"

// migrate --work-factor: scrypt's, as age's own default and the range the
// age framing accepts (tied to it where that is built).
constexpr int kDefaultMigrateWorkFactor = 18;
constexpr int kMinMigrateWorkFactor = 10;
constexpr int kMaxMigrateWorkFactor = 22;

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
    // decrypt, check and migrate --form: the ciphertext's layout, or found
    // from its bytes.
    LayoutChoice layout = LayoutChoice::kFound;
    // migrate: the age passphrase (kTerminal: asked, or the old password),
    // scrypt's work factor and whether the old files go once proven.
    PasswordSource newPassword;
    bool newPasswordGiven = false;
    int workFactor = kDefaultMigrateWorkFactor;
    bool removeOld = false;
    // migrate --recipient and --recipients-file: age's X25519 recipients, in
    // place of a passphrase.
    std::vector<const char*> recipients;
    std::vector<const char*> recipientsFiles;
    // --identity FILE: decrypt, check and identify read age files with the
    // identities FILE holds, and ask no password.
    const char* identityFile = nullptr;
    // -j N: the files of a batch (and check's) worked on at once; 0 until
    // given, then as many as processors.
    unsigned jobs = 0;
};

enum class Parsed { kRun, kDone, kUsageError };

// kDone: --help (-h) or --version (-V) was answered on standard output. kUsageError:
// the reason and a usage line went to standard error.
Parsed ParseCommandLine(int argc, char** argv, Invocation& invocation);

// Whether the text to work on comes from standard input (TEXT absent or "-").
bool TextFromStandardInput(const Invocation& invocation);
