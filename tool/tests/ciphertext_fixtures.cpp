#include "ciphertext_fixtures.h"

#include <stdexcept>

#include "corvanel_encrypt.h"
#include "scratch_files.h"
#include "seeded_bytes.h"

std::string StreamCiphertext(const std::string& plaintext, const std::string& password)
{
    TempFolder folder;
    WriteFile(folder.Path("plain"), plaintext);
    std::string cipher = folder.Path("cipher");
    if (cEncryptFile(folder.Path("plain").c_str(), &cipher[0], password.c_str(), 0, 0) != 0)
        throw std::runtime_error("cEncryptFile failed");
    return ReadFile(cipher);
}

std::string PieceCiphertext(const std::string& text, const std::string& password)
{
    TempFolder folder;
    std::string cipher = folder.Path("cipher");
    if (cEncryptTextFile(text.c_str(), &cipher[0], password.c_str(), 0, 0) != 0)
        throw std::runtime_error("cEncryptTextFile failed");
    return ReadFile(cipher);
}

std::string ZeroFreeStreamCiphertext(
    std::size_t size, std::uint32_t seed, const std::string& password, std::string& plaintext)
{
    for (;; ++seed) {
        plaintext = RandomBytes(size, seed);
        const std::string cipher = StreamCiphertext(plaintext, password);
        if (cipher.find('\0') == std::string::npos) return cipher;
    }
}
