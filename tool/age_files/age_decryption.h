// decrypt and check read age files, binary or armoured, from a file, a pipe
// or standard input alike, so that they can be checked without age. Builds
// without the age framing (no OpenSSL) refuse them, and never give them to
// the old cipher.
#pragma once

#include <string>

#include "input_file.h"
#include "input_start.h"
#include "output_file.h"
#include "secret_buffer.h"
#include "source.h"

// When INPUT begins as an age file does (start), decrypts it, read from
// bytes (start given again, then the rest), into OUTPUT with password as the
// passphrase, commits OUTPUT on success, sets status and returns true. False,
// with nothing read, for any other INPUT.
bool DecryptsAsAgeFile(const InputFile& input, const InputStart& start, Source& bytes, OutputFile& output,
    const SecretBuffer& password, int& status);

enum class AgeCheck { kNotAgeFile, kOpens, kDoesNotOpen, kUnreadable };

// The same for check, which keeps none of the plaintext: kOpens, or
// kDoesNotOpen with why in plain words, or kUnreadable, reported, when
// reading it failed. kNotAgeFile, with nothing read, for any other INPUT.
AgeCheck ChecksAsAgeFile(const InputFile& input, const InputStart& start, Source& bytes,
    const SecretBuffer& password, std::string& why);
