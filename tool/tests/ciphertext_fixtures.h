// Ciphertexts of both layouts made by the library itself, as a host makes
// them: cEncryptFile for the stream form, cEncryptTextFile for the piece form.
#pragma once

#include <cstdint>
#include <string>

std::string StreamCiphertext(const std::string& plaintext, const std::string& password);
std::string PieceCiphertext(const std::string& text, const std::string& password);

// A stream ciphertext of a plaintext of size bytes that holds no zero byte,
// the first such from the seeds counted up from seed: a file either layout
// could have.
std::string ZeroFreeStreamCiphertext(
    std::size_t size, std::uint32_t seed, const std::string& password, std::string& plaintext);
