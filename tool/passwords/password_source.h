// Where the password comes from: --pass SRC in the forms OpenSSL users know,
// or the terminal. None of them needs the password on the command line, where
// other users see it in the process list.
#pragma once

#include "secret_buffer.h"

struct PasswordSource {
    enum class Kind { kTerminal, kArgument, kEnvironment, kFile, kDescriptor, kStandardInput };
    Kind kind = Kind::kTerminal;
    // pass: the password itself within argv, env: the variable's name,
    // file: the path, fd: the descriptor's number.
    char* detail = nullptr;
    int descriptor = -1;
    // --allow-long-password: encrypting takes a password over 255 bytes, of
    // which the library uses the first 255, as it always has.
    bool allowLong = false;
};

// Parses SRC: pass:PASSWORD, env:VAR, file:PATH, fd:N or stdin. False when it
// is none of them.
bool ParsePasswordSource(char* argument, PasswordSource& source);

// Obtains the password. For encrypting, the terminal asks twice and refuses
// answers that differ, and an empty password is refused unless allowEmpty is
// set (decrypting takes it: old data may need it). file:, fd: and stdin give their first line without
// its line end (LF or CRLF), read no further than 4096 bytes: a source with no
// line end within them fails. A pass: argument is blanked once copied, so
// that the process list shows it no longer. Reports and returns false on
// failure.
bool ObtainPassword(const PasswordSource& source, bool encrypting, bool allowEmpty, SecretBuffer& password);

// Whether password, in the bytes the library is given, may be used: only its
// first 255 bytes count, so a longer one is refused for encrypting unless
// allowLong is set (--allow-long-password), and taken with a warning for
// decrypting.
bool TakesPasswordLength(const SecretBuffer& password, bool encrypting, bool allowLong);
