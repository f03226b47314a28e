// The command line: which subcommand, with which options and operands.
// Every rule about what goes with what is checked here, so that the
// subcommands only run.
#pragma once

#include <vector>

#include "password_source.h"
#include "text_forms.h"

enum class Subcommand { kEncrypt, kDecrypt, kEncryptText, kDecryptText, kIdentify };

struct Invocation {
    Subcommand subcommand = Subcommand::kEncrypt;
    PasswordSource password;
    bool force = false;
    bool toText = false;
    bool quiet = false;
    bool allowEmptyPassword = false;
    // --password-encoding ENC: the password's bytes as a host working in ENC
    // passes them; null: as given.
    const char* passwordEncoding = nullptr;
    // --to-text and the text subcommands: the text's form. INPUT OUTPUT:
    // the armour (kRaw: none).
    TextForm form = TextForm::kRaw;
    const char* outputFile = nullptr; // -o FILE
    const char* suffix = nullptr; // --suffix SUFFIX: every operand an INPUT
    bool recursive = false; // -r: with --suffix, every regular file under the folders named
    const char* outputFolder = nullptr; // --output-dir DIR: with --suffix, the outputs under DIR
    std::vector<const char*> operands;
};

enum class Parsed { kRun, kDone, kUsageError };

// kDone: --help (-h) or --version (-V) was answered on standard output. kUsageError:
// the reason and a usage line went to standard error.
Parsed ParseCommandLine(int argc, char** argv, Invocation& invocation);

// Whether the text to work on comes from standard input (TEXT absent or "-").
bool TextFromStandardInput(const Invocation& invocation);
