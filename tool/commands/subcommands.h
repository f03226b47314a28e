// The subcommands, each one library call between the tool's checks. They
// return the exit status.
#pragma once

#include "command_line.h"

// encrypt and decrypt: a file to a file, or with --to-text to standard output.
int RunFileSubcommand(const Invocation& invocation);

// encrypt-text and decrypt-text: a text to standard output, or with -o to a file.
int RunTextSubcommand(const Invocation& invocation);

// migrate: old files into age files for a passphrase, each proven before it
// counts (and before --remove takes the old one).
int RunMigrateSubcommand(const Invocation& invocation);

// identify: which ciphertext layout each FILE has, told without a password.
int RunIdentify(const Invocation& invocation);

// check: whether the password opens each FILE, decrypted in memory.
int RunCheck(const Invocation& invocation);
