// The proof that an age file holds what it was written from: the file is
// read back from the file system's copy, decrypted with the keys its writer
// held (no scrypt again: the same salt and passphrase give the same key), and
// its plaintext's length and SHA-256 compared with those taken of the
// plaintext as it went in. Nothing else of the writing is trusted.
#pragma once

#include <cstdint>

#include "age_primitives.h"
#include "age_streams.h"
#include "file_key_source.h"
#include "output_file.h"
#include "secret_buffer.h"

// What a plaintext was: its length and its SHA-256, so that the proof needs
// no copy of it.
struct PlaintextPrint {
    std::uint64_t size = 0;
    std::uint8_t digest[Sha256::kDigestSize] = {};
};

// Takes a plaintext as it comes and keeps its print.
class PrintTaker final : public AgeOutput {
public:
    bool Write(const std::uint8_t* bytes, std::size_t count) override;
    // False when the digest could not be had.
    bool Finish(PlaintextPrint& print);

private:
    Sha256 digest_;
    PlaintextPrint print_;
};

// Whether output, written whole, reads back with keys as the plaintext of
// expected. Reports and returns false otherwise.
bool ReadsBackAs(OutputFile& output, const FileKeySource& keys, PlaintextPrint expected);
