// decrypt and check read the age files migrate makes, so that they can be
// checked without age. Builds without the age framing (no OpenSSL) take no
// INPUT for one.
#pragma once

#include <memory>
#include <string>

#include "input_file.h"
#include "output_file.h"
#include "secret_buffer.h"

// The identities of --identity FILE, read once for every INPUT.
struct AgeIdentities;

// FILE's identities (AGE-SECRET-KEY-1... lines, blank lines and '#'
// comments between); null, reported, when it cannot be read, a line is not
// an identity or none is there.
std::shared_ptr<const AgeIdentities> ReadAgeIdentities(const char* name);

// What opens an age file: the identities when given, else the password as
// the passphrase.
struct AgeKeys {
    const SecretBuffer* password = nullptr;
    const AgeIdentities* identities = nullptr;
};

// When INPUT, a regular file, begins as an age file does, decrypts it into
// OUTPUT with keys, commits OUTPUT on success, sets status and returns true.
// False, with nothing read, for any other INPUT.
bool DecryptsAsAgeFile(const InputFile& input, OutputFile& output, const AgeKeys& keys, int& status);

enum class AgeCheck { kNotAgeFile, kOpens, kDoesNotOpen, kUnreadable };

// When INPUT, a regular file, begins as an age file does, decrypts it with
// keys and keeps none of the plaintext: kOpens, or
// kDoesNotOpen with why in plain words, or kUnreadable, reported, when
// reading it failed. kNotAgeFile, with nothing read, for any other INPUT.
AgeCheck ChecksAsAgeFile(const InputFile& input, const AgeKeys& keys, std::string& why);
