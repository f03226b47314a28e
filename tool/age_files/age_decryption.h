// decrypt and check read age files, binary or armoured, from a file, a pipe
// or standard input alike, so that they can be checked without age. Builds
// without the age framing (no OpenSSL) refuse them, and never give them to
// the old cipher.
#pragma once

#include <memory>
#include <string>

#include "input_file.h"
#include "input_start.h"
#include "output_file.h"
#include "secret_buffer.h"
#include "source.h"

// Whether this build reads and writes age files: migrate is in it.
extern const bool kReadsAgeFiles;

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

// When INPUT begins as an age file does (start), decrypts it, read from
// bytes (start given again, then the rest), into OUTPUT with keys, commits
// OUTPUT on success, sets status and returns true. False, with nothing read,
// for any other INPUT.
bool DecryptsAsAgeFile(const InputFile& input, const InputStart& start, Source& bytes, OutputFile& output,
    const AgeKeys& keys, int& status);

enum class AgeCheck { kNotAgeFile, kOpens, kDoesNotOpen, kUnreadable };

// The same for check, which keeps none of the plaintext: kOpens, or
// kDoesNotOpen with why in plain words, or kUnreadable, reported, when
// reading it failed. kNotAgeFile, with nothing read, for any other INPUT.
AgeCheck ChecksAsAgeFile(
    const InputFile& input, const InputStart& start, Source& bytes, const AgeKeys& keys, std::string& why);
