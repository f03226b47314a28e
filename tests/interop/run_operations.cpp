// Runs the library's eight operations on a fixed table of inputs, so that two
// builds of it (the Windows DLL over the platform's provider, the Linux library
// over ours) can be compared byte for byte:
//
//   run_operations encrypt DIR          encrypts every input into DIR: the
//                                       sources, the ciphertexts, results.txt
//   run_operations decrypt DIR CIPHERS  decrypts the ciphertexts that either
//                                       build left in CIPHERS into DIR and
//                                       checks them against the inputs
//
// The inputs come from a seeded generator, so every build makes the same ones.
// Only the public header is used: this is the library as a host sees it.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "corvanel_encrypt.h"
#include "scratch_files.h"

namespace {

using Bytes = std::string;
using Operation = std::int32_t(CORVANEL_CALL*)(const char*, char*, const char*, std::int32_t, std::int32_t);

// Sizes around the block (8), the text piece (48) and the read chunk (1000),
// and a few KiB.
constexpr std::size_t kSizes[]
    = {0, 1, 7, 8, 48, 49, 100, 992, 993, 994, 995, 996, 997, 998, 999, 1000, 1001, 2000, 4133, 6000};

struct Password {
    const char* name;
    Bytes bytes;
};

std::vector<Password> Passwords()
{
    Bytes longPassword;
    for (int i = 0; i < 300; ++i) longPassword += char('a' + i % 26);
    Bytes highBytes;
    for (int b = 0x80; b <= 0xff; ++b) highBytes += char(b);
    return {{"empty", ""}, {"long", longPassword}, {"high", highBytes}};
}

// Any bytes for the files; for what must also be a text, bytes without zero
// (a text's end) and without 0xA7 (the piece marker, dropped where a piece or
// a decrypted chunk begins), so that every layout gives it back unchanged.
enum class Content { Binary, TextSafe };

Bytes Generate(std::size_t size, Content content)
{
    std::uint32_t state = std::uint32_t(size) * 2654435761u + (content == Content::Binary ? 1 : 2);
    Bytes bytes;
    while (bytes.size() < size) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        const unsigned char byte = static_cast<unsigned char>(state >> 24);
        if (content == Content::TextSafe && (byte == 0 || byte == 0xa7)) continue;
        bytes += char(byte);
    }
    return bytes;
}

std::string CaseName(const char* layout, std::size_t size, const Password& password)
{
    return std::string(layout) + "-" + std::to_string(size) + "-" + password.name;
}

// One build's run: every call's output lands in a file of the directory, its
// result in results.txt.
class Run {
public:
    explicit Run(std::string directory)
        : directory_(std::move(directory))
        , results_(directory_ + "/results.txt", std::ios::binary)
    {
    }

    std::string Path(const std::string& name) const { return directory_ + "/" + name; }

    std::int32_t ToFile(
        Operation operation, const std::string& name, const Bytes& source, const Password& password)
    {
        std::string destination = Path(name);
        const std::int32_t result = operation(source.c_str(), &destination[0], password.bytes.c_str(), 0, 0);
        results_ << name << ' ' << result << '\n';
        return result;
    }

    std::int32_t ToText(Operation operation, const std::string& name, const Bytes& source,
        std::size_t capacity, const Password& password)
    {
        std::vector<char> text(capacity, '\0');
        const std::int32_t result = operation(source.c_str(), text.data(), password.bytes.c_str(), 0, 0);
        WriteFile(Path(name), text.data());
        results_ << name << ' ' << result << '\n';
        return result;
    }

    void Expect(bool good, const std::string& name, const char* fault)
    {
        if (good) return;
        std::fprintf(stderr, "%s: %s\n", name.c_str(), fault);
        ++failures_;
    }

    int Failures() const { return failures_; }

private:
    std::string directory_;
    std::ofstream results_;
    int failures_ = 0;
};

void EncryptAll(Run& run)
{
    for (std::size_t size : kSizes) {
        const std::string binaryFile = run.Path("source-binary-" + std::to_string(size));
        const std::string textFile = run.Path("source-text-" + std::to_string(size));
        const Bytes text = Generate(size, Content::TextSafe);
        WriteFile(binaryFile, Generate(size, Content::Binary));
        WriteFile(textFile, text);
        for (const Password& password : Passwords()) {
            run.ToFile(cEncryptFile, CaseName("file", size, password), binaryFile, password);
            run.ToFile(cEncryptFile, CaseName("textfile", size, password), textFile, password);
            run.ToText(cEncryptText, CaseName("text", size, password), text,
                CORVANEL_ENCRYPT_TEXT_CAPACITY(size), password);
            run.ToText(cEncryptFileText, CaseName("filetext", size, password), textFile,
                CORVANEL_ENCRYPT_FILE_TEXT_CAPACITY(size), password);
            run.ToFile(cEncryptTextFile, CaseName("pieces", size, password), text, password);
        }
    }
}

std::map<std::string, std::int32_t> EncryptionResults(const std::string& ciphers)
{
    std::map<std::string, std::int32_t> results;
    std::ifstream file(ciphers + "/results.txt");
    std::string name;
    std::int32_t result;
    while (file >> name >> result) results[name] = result;
    return results;
}

void DecryptAll(Run& run, const std::string& ciphers)
{
    const std::map<std::string, std::int32_t> encrypted = EncryptionResults(ciphers);
    for (std::size_t size : kSizes) {
        const Bytes binary = Generate(size, Content::Binary);
        const Bytes text = Generate(size, Content::TextSafe);
        for (const Password& password : Passwords()) {
            const auto cipher = [&](const char* layout) { return CaseName(layout, size, password); };
            const auto plain = [&](const char* layout) { return "plain-" + cipher(layout); };
            const auto cipherPath = [&](const char* layout) { return ciphers + "/" + cipher(layout); };
            const auto decryptable = [&](const char* layout) {
                const auto found = encrypted.find(cipher(layout));
                if (found != encrypted.end() && found->second == 0) return true;
                // Encrypting a file into a text fails where the ciphertext
                // holds a zero byte, and that is no fault.
                run.Expect(std::strcmp(layout, "filetext") == 0 && found != encrypted.end(), cipher(layout),
                    "not encrypted");
                return false;
            };

            if (decryptable("file")) {
                run.ToFile(cDecryptFile, plain("file"), cipherPath("file"), password);
                run.Expect(ReadFile(run.Path(plain("file"))) == binary, plain("file"), "not the original");
            }
            for (const char* layout : {"textfile", "filetext"}) {
                if (!decryptable(layout)) continue;
                const std::size_t cipherSize = ReadFile(cipherPath(layout)).size();
                run.ToText(cDecryptFileText, plain(layout), cipherPath(layout),
                    CORVANEL_DECRYPT_FILE_TEXT_CAPACITY(cipherSize), password);
                run.Expect(ReadFile(run.Path(plain(layout))) == text, plain(layout), "not the original");
            }
            for (const char* layout : {"text", "pieces"}) {
                if (!decryptable(layout)) continue;
                const Bytes cipherText = ReadFile(cipherPath(layout));
                run.ToText(cDecryptText, plain(layout) + "-text", cipherText,
                    CORVANEL_DECRYPT_TEXT_CAPACITY(cipherText.size()), password);
                run.Expect(
                    ReadFile(run.Path(plain(layout) + "-text")) == text, plain(layout), "not the original");
                run.ToFile(cDecryptTextFile, plain(layout) + "-file", cipherText, password);
                run.Expect(
                    ReadFile(run.Path(plain(layout) + "-file")) == text, plain(layout), "not the original");
            }
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    const bool encrypt = argc == 3 && std::strcmp(argv[1], "encrypt") == 0;
    const bool decrypt = argc == 4 && std::strcmp(argv[1], "decrypt") == 0;
    if (!encrypt && !decrypt) {
        std::fprintf(stderr, "usage: run_operations encrypt DIR | decrypt DIR CIPHERS\n");
        return 2;
    }
    Run run(argv[2]);
    if (encrypt)
        EncryptAll(run);
    else
        DecryptAll(run, argv[3]);
    return run.Failures() == 0 ? 0 : 1;
}
