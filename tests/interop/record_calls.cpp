// Records what the eight exports do over seeded cases, so that two builds of
// the Linux library (before and after a change) can be compared byte for
// byte: each call's result and output (the file, or the whole text buffer
// with the guard bytes behind it) on standard output, the messages the calls
// showed on standard error.
//
//   LD_LIBRARY_PATH=BUILD record_calls SEED COUNT >calls 2>messages
//
// Cases mix sizes around the block, the piece and
// the read chunk with a few past the 2 MB decryption block, passwords of
// every length, sources that are missing or a folder, destinations in no
// folder or over an existing file, and ciphertexts damaged, cut short or
// given the wrong password.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "corvanel_encrypt.h"
#include "scratch_files.h"

namespace {

using Bytes = std::string;
using Export = std::int32_t(CORVANEL_CALL*)(const char*, char*, const char*, std::int32_t, std::int32_t);

class Seeded {
public:
    explicit Seeded(unsigned long long seed)
        : state_(seed * 0x9E3779B97F4A7C15ull + 1)
    {
    }
    std::uint32_t Next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return std::uint32_t(state_ >> 32);
    }
    std::size_t Below(std::size_t bound) { return bound == 0 ? 0 : Next() % bound; }
    bool OneIn(std::size_t n) { return Below(n) == 0; }

    // Bytes without zero where they must be a string.
    Bytes Take(std::size_t size, bool string)
    {
        Bytes bytes;
        while (bytes.size() < size) {
            const char byte = char(Next() >> 24);
            if (!string || byte != 0) bytes += byte;
        }
        return bytes;
    }

    std::size_t Size()
    {
        switch (Below(6)) {
        case 0:
            return Below(16);
        case 1:
            return 990 + Below(20);
        case 2:
            return 40 + Below(20);
        case 3:
            return OneIn(25) ? 2 * 1000 * 1000 - 8 + Below(5000) : Below(20000);
        default:
            return Below(5000);
        }
    }

    Bytes Password()
    {
        switch (Below(5)) {
        case 0:
            return "";
        case 1:
            return Take(250 + Below(20), true);
        default:
            return Take(1 + Below(30), true);
        }
    }

private:
    unsigned long long state_;
};

// The four ways through the library: file or text in, file or text out.
struct Way {
    Export encrypt;
    Export decrypt;
    bool fileSource;
    bool fileDestination;
};

const Way kWays[] = {
    {cEncryptFile, cDecryptFile, true, true},
    {cEncryptText, cDecryptText, false, false},
    {cEncryptFileText, cDecryptFileText, true, false},
    {cEncryptTextFile, cDecryptTextFile, false, true},
};

void Put(const char* what, const Bytes& bytes)
{
    std::printf("%s %zu\n", what, bytes.size());
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::printf("\n");
}

Bytes EncryptedText(const Bytes& plain, const Bytes& password)
{
    std::vector<char> text(CORVANEL_ENCRYPT_TEXT_CAPACITY(plain.size()), 0);
    cEncryptText(plain.c_str(), text.data(), password.c_str(), 0, 0);
    return text.data();
}

Bytes EncryptedFile(const std::string& folder, const Bytes& plain, const Bytes& password, Export encrypt)
{
    const std::string plainFile = folder + "/plain";
    std::string cipherFile = folder + "/cipher";
    WriteFile(plainFile, plain);
    std::remove(cipherFile.c_str());
    encrypt(
        encrypt == cEncryptFile ? plainFile.c_str() : plain.c_str(), &cipherFile[0], password.c_str(), 0, 0);
    return ReadFile(cipherFile);
}

// A ciphertext that the way's decryption takes: a file's for a file source,
// a text (from either text encryption) for a text source.
Bytes CiphertextFor(
    const Way& way, const std::string& folder, const Bytes& plain, const Bytes& password, Seeded& seeded)
{
    if (way.fileSource) return EncryptedFile(folder, plain, password, cEncryptFile);
    if (way.fileDestination && seeded.OneIn(2))
        return EncryptedFile(folder, plain, password, cEncryptTextFile);
    return EncryptedText(plain, password);
}

void Damage(Bytes& cipher, Bytes& password, Seeded& seeded)
{
    switch (seeded.Below(6)) {
    case 0:
        if (!cipher.empty()) cipher[seeded.Below(cipher.size())] ^= char(1 + seeded.Below(255));
        break;
    case 1:
        cipher.resize(seeded.Below(cipher.size() + 1));
        break;
    case 2:
        password = seeded.Password();
        break;
    default:
        break;
    }
}

void RecordCase(long number, const std::string& folder, Seeded& seeded)
{
    const Way& way = kWays[seeded.Below(4)];
    const bool decrypt = seeded.OneIn(2);
    const int showErrors = int(seeded.Below(2));
    Bytes password = seeded.Password();
    // One draw after the other: as two arguments of one call, compilers for
    // other processors would make them in the other order.
    const bool withoutZeros = !way.fileSource || !seeded.OneIn(3);
    Bytes source = seeded.Take(seeded.Size(), withoutZeros);
    if (decrypt) {
        const Bytes plain = source;
        source = CiphertextFor(way, folder, plain, password, seeded);
        Damage(source, password, seeded);
        if (!way.fileSource) std::replace(source.begin(), source.end(), '\0', '\1');
    }
    std::printf("case %ld: %s way %d, errors shown %d\n", number, decrypt ? "decrypt" : "encrypt",
        int(&way - kWays), showErrors);
    std::fprintf(stderr, "case %ld\n", number);
    std::fflush(stderr);

    std::string sourceArgument = source;
    if (way.fileSource) {
        const std::size_t kind = seeded.Below(12);
        sourceArgument = kind == 0 ? folder + "/missing" : kind == 1 ? folder : folder + "/source";
        std::remove((folder + "/source").c_str());
        if (kind > 1) WriteFile(sourceArgument, source);
    }
    const Export run = decrypt ? way.decrypt : way.encrypt;
    if (way.fileDestination) {
        const std::string destinationFile = folder + "/destination";
        std::remove(destinationFile.c_str());
        if (seeded.OneIn(4)) WriteFile(destinationFile, "what was there before");
        std::string destination = seeded.OneIn(15) ? folder + "/no folder/destination" : destinationFile;
        std::printf(
            "result %d\n", run(sourceArgument.c_str(), &destination[0], password.c_str(), 0, showErrors));
        Put("file", FileExists(destinationFile) ? ReadFile(destinationFile) : "(none)");
    } else {
        const std::size_t capacity = decrypt ? source.size() + 1
            : way.fileSource                 ? CORVANEL_ENCRYPT_FILE_TEXT_CAPACITY(source.size())
                                             : CORVANEL_ENCRYPT_TEXT_CAPACITY(source.size());
        std::vector<char> text(capacity + 8, char(0x5a));
        text.back() = 0;
        std::printf("result %d\n", run(sourceArgument.c_str(), text.data(), password.c_str(), 0, showErrors));
        Put("text", Bytes(text.data(), text.size()));
    }
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: record_calls SEED COUNT\n");
        return 2;
    }
    Seeded seeded(std::strtoull(argv[1], nullptr, 10));
    const long count = std::atol(argv[2]);
    const TempFolder folder;
    for (long number = 0; number < count; ++number) RecordCase(number, folder.path(), seeded);
    return 0;
}
