// decrypt and check read the age files migrate makes, so that they can be
// checked without age. Builds without the age framing (no OpenSSL) take no
// INPUT for one.
#pragma once

#include <string>

#include "input_file.h"
#include "output_file.h"
#include "secret_buffer.h"

// Whether this build reads and writes age files: migrate is in it.
extern const bool kReadsAgeFiles;

// When INPUT, a regular file, begins as an age file does, decrypts it into
// OUTPUT with password as the passphrase, commits OUTPUT on success, sets
// status and returns true. False, with nothing read, for any other INPUT.
bool DecryptsAsAgeFile(const InputFile& input, OutputFile& output, const SecretBuffer& password, int& status);

enum class AgeCheck { kNotAgeFile, kOpens, kDoesNotOpen, kUnreadable };

// When INPUT, a regular file, begins as an age file does, decrypts it with
// password as the passphrase and keeps none of the plaintext: kOpens, or
// kDoesNotOpen with why in plain words, or kUnreadable, reported, when
// reading it failed. kNotAgeFile, with nothing read, for any other INPUT.
AgeCheck ChecksAsAgeFile(const InputFile& input, const SecretBuffer& password, std::string& why);
