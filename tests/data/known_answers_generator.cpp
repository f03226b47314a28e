// Prints base-provider-rc2.txt: the platform's Base provider encrypting
// seeded passwords and plaintexts, one final encryption each. Built by the
// Windows build and run on the platform's own provider; see README.md.
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// wincrypt.h needs the types of windows.h.
#include <wincrypt.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

struct Row {
    std::size_t passwordBytes; // SIZE_MAX: the word "secret"
    std::size_t plaintextBytes;
};

constexpr std::size_t kSecret = SIZE_MAX;

// Empty inputs, the lengths around one block and one piece, and long
// passwords and messages past a file chunk of 1000 bytes.
const Row kRows[] = {
    {0, 0},
    {0, 14},
    {kSecret, 0},
    {kSecret, 1},
    {kSecret, 7},
    {kSecret, 8},
    {kSecret, 9},
    {kSecret, 48},
    {kSecret, 55},
    {kSecret, 56},
    {16, 100},
    {255, 200},
    {255, 999},
    {255, 1000},
    {1, 1008},
    {32, 333},
};

// mt19937's output is the same everywhere, unlike the distributions'.
std::mt19937 generator(20261222);

// Passwords reach the library as C strings: no zero byte.
std::string PasswordOf(std::size_t bytes)
{
    if (bytes == kSecret) return "secret";
    std::string password(bytes, '\0');
    for (char& b : password) b = char(1 + generator() % 255);
    return password;
}

std::string PlaintextOf(std::size_t bytes)
{
    std::string plaintext(bytes, '\0');
    for (char& b : plaintext) b = char(generator() >> 24);
    return plaintext;
}

std::string Hex(const std::string& bytes)
{
    if (bytes.empty()) return "-";
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char b : bytes) {
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return hex;
}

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

} // namespace

int main()
{
    // The file's lines end in a bare newline on every platform.
    _setmode(_fileno(stdout), _O_BINARY);
    HCRYPTPROV context = 0;
    if (!CryptAcquireContextW(&context, nullptr, MS_DEF_PROV_W, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT)) {
        std::fprintf(stderr, "no context of the Base provider: %lx\n", GetLastError());
        return 1;
    }
    std::printf("# Known answers of the platform's Base provider, printed by known_answers_generator.cpp:\n"
                "# MD5 hash of the password, CryptDeriveKey(CALG_RC2, CRYPT_EXPORTABLE), one final "
                "CryptEncrypt.\n"
                "# Columns: password (hex, may be empty: '-'), plaintext (hex or '-'), ciphertext (hex).\n");
    for (const Row& row : kRows) {
        const std::string password = PasswordOf(row.passwordBytes);
        const std::string plaintext = PlaintextOf(row.plaintextBytes);
        std::string ciphertext;
        const DWORD error = Encrypt(context, password, plaintext, ciphertext);
        if (error != 0) {
            std::fprintf(stderr, "encryption failed: %lx\n", error);
            return 1;
        }
        std::printf("%s %s %s\n", Hex(password).c_str(), Hex(plaintext).c_str(), Hex(ciphertext).c_str());
    }
    CryptReleaseContext(context, 0);
    return 0;
}
