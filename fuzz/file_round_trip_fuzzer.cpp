// Arbitrary files and passwords through the stream format: file to file
// always comes back byte for byte; file to text carries the ciphertext
// unless it holds a zero byte, and decrypting into a text keeps each chunk
// without its leading markers up to its first zero byte.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <vector>

#include "corvanel_encrypt.h"
#include "file_endpoints.h"
#include "fuzz_fixture.h"
#include "messages.h"

namespace {

// The ciphertext text keeps the chunks before the first one holding a zero.
// Every chunk but the final one is kReadChunk bytes; the final one is the
// read that reaches the end, and its padding, up to kReadChunk + 8 bytes.
std::string CipherTextBeforeZeroChunk(const std::string& cipher, std::size_t sourceSize)
{
    const std::size_t zero = cipher.find('\0');
    if (zero == std::string::npos) return cipher;
    const std::size_t finalChunk = sourceSize == 0 ? 0 : (sourceSize - 1) / kReadChunk * kReadChunk;
    return cipher.substr(0, std::min(zero / kReadChunk * kReadChunk, finalChunk));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const std::string password = input.ConsumeRandomLengthString(300);
    const std::vector<std::uint8_t> source = input.ConsumeRemainingBytes<std::uint8_t>();
    const std::string sourceFile = ScratchFile("source");
    WriteFile(sourceFile, std::string(source.begin(), source.end()));

    std::string cipherFile = ScratchFile("cipher");
    const std::int32_t encrypted
        = cEncryptFile(sourceFile.c_str(), cipherFile.data(), password.c_str(), 0, 0);
    RequireCallOutcome(encrypted);
    const std::string cipher = ReadFile(cipherFile);
    Require(encrypted == 0 && cipher.size() == 8 * (source.size() / 8 + 1),
        "a file encrypts to the next multiple of 8 above its size");

    std::string plainFile = ScratchFile("plain");
    const std::int32_t decrypted = cDecryptFile(cipherFile.c_str(), plainFile.data(), password.c_str(), 0, 0);
    RequireCallOutcome(decrypted);
    const std::string plain = ReadFile(plainFile);
    Require(decrypted == 0 && plain == std::string(source.begin(), source.end()),
        "the file comes back byte for byte");

    GuardedText cipherOutput(CORVANEL_ENCRYPT_FILE_TEXT_CAPACITY(source.size()));
    const std::int32_t encryptedToText
        = cEncryptFileText(sourceFile.c_str(), cipherOutput.Buffer(), password.c_str(), 0, 0);
    const std::wstring message = RequireCallOutcome(encryptedToText);
    const bool zeroFree = cipher.find('\0') == std::string::npos;
    Require(zeroFree ? encryptedToText == 0 : message == kMessageZeroByteInCiphertext,
        "a ciphertext with a zero byte is refused, any other carried");
    Require(RequireText(cipherOutput) == CipherTextBeforeZeroChunk(cipher, source.size()),
        "the text holds the ciphertext");

    GuardedText plainOutput(CORVANEL_DECRYPT_FILE_TEXT_CAPACITY(cipher.size()));
    const std::int32_t decryptedToText
        = cDecryptFileText(cipherFile.c_str(), plainOutput.Buffer(), password.c_str(), 0, 0);
    RequireCallOutcome(decryptedToText);
    Require(decryptedToText == 0 && RequireText(plainOutput) == TextOfPlainChunks(plain),
        "the text holds each chunk without markers up to its zero byte");
    return 0;
}
