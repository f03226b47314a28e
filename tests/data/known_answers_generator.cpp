// Prints base-provider-rc2.txt again from its own rows: each row's password
// and plaintext, and the ciphertext the platform's Base provider gives for
// them, one final encryption each. The rows' ciphertexts are read and
// ignored. Built by the Windows build and run on the platform's own
// provider; see README.md.
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// wincrypt.h needs the types of windows.h.
#include <wincrypt.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "known_answers.h"
#include "seeded_bytes.h"

namespace {

// The ciphertext, or the platform's code of the call that failed.
DWORD Encrypt(HCRYPTPROV context, const std::string& password, const std::string& plaintext, std::string& out)
{
    HCRYPTHASH hash = 0;
    HCRYPTKEY key = 0;
    std::vector<BYTE> data(plaintext.begin(), plaintext.end());
    data.resize(plaintext.size() + 8);
    DWORD count = DWORD(plaintext.size());
    const bool done = CryptCreateHash(context, CALG_MD5, 0, 0, &hash)
        && CryptHashData(hash, reinterpret_cast<const BYTE*>(password.data()), DWORD(password.size()), 0)
        && CryptDeriveKey(context, CALG_RC2, hash, CRYPT_EXPORTABLE, &key)
        && CryptEncrypt(key, 0, TRUE, 0, data.data(), &count, DWORD(data.size()));
    const DWORD error = done ? 0 : GetLastError();
    if (key != 0) CryptDestroyKey(key);
    if (hash != 0) CryptDestroyHash(hash);
    out.assign(data.begin(), data.begin() + (done ? count : 0));
    return error;
}

// Reads the rows and prints the file; 1 on the first row that cannot be
// read or encrypted.
int Print(HCRYPTPROV context, std::istream& rows)
{
    std::printf("# Known answers of the platform's Base provider (Wine 8's implementation of it):\n"
                "# MD5 hash of the password, CryptDeriveKey(CALG_RC2, CRYPT_EXPORTABLE), one final "
                "CryptEncrypt.\n"
                "# Columns: password (hex, may be empty: '-'), plaintext (hex or '-'), ciphertext (hex).\n");
    std::string line;
    for (int number = 1; std::getline(rows, line); ++number) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream columns(line);
        std::string passwordHex, plaintextHex, password, plaintext;
        // Passwords reach the library as C strings: no zero byte.
        if (!(columns >> passwordHex >> plaintextHex) || !ParseColumn(passwordHex, password)
            || !ParseColumn(plaintextHex, plaintext) || password.find('\0') != std::string::npos) {
            std::fprintf(
                stderr, "line %d is not a row (password hex, plaintext hex): %s\n", number, line.c_str());
            return 1;
        }
        std::string ciphertext;
        const DWORD error = Encrypt(context, password, plaintext, ciphertext);
        if (error != 0) {
            std::fprintf(stderr, "line %d: encryption failed: %lx\n", number, error);
            return 1;
        }
        std::printf("%s %s %s\n", passwordHex.c_str(), plaintextHex.c_str(), ToHex(ciphertext).c_str());
    }
    return 0;
}

} // namespace

// known_answers_generator [FILE]: the rows come from FILE, or else from
// standard input.
int main(int argc, char** argv)
{
    if (argc > 2) {
        std::fprintf(stderr, "usage: known_answers_generator [vector file]\n");
        return 1;
    }
    std::ifstream file;
    if (argc == 2) {
        file.open(argv[1], std::ios::binary);
        if (!file) {
            std::fprintf(stderr, "cannot open %s\n", argv[1]);
            return 1;
        }
    }
    // The file's lines end in a bare newline on every platform.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    HCRYPTPROV context = 0;
    if (!CryptAcquireContextW(&context, nullptr, MS_DEF_PROV_W, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT)) {
        std::fprintf(stderr, "no context of the Base provider: %lx\n", GetLastError());
        return 1;
    }
    const int status = Print(context, argc == 2 ? static_cast<std::istream&>(file) : std::cin);
    CryptReleaseContext(context, 0);
    return status;
}
