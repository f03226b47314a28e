// Arbitrary bytes decrypted as a stream-format file, with an arbitrary
// password: into a file and into the caller's text. The text is the file's
// chunks without their leading markers, each up to its first zero byte; a
// failure leaves the file as it was.
#include <fuzzer/FuzzedDataProvider.h>

#include <vector>

#include "corvanel_encrypt.h"
#include "fuzz_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const std::string password = input.ConsumeRandomLengthString(300);
    const std::vector<std::uint8_t> cipher = input.ConsumeRemainingBytes<std::uint8_t>();
    const std::string cipherFile = ScratchFile("cipher");
    WriteFile(cipherFile, std::string(cipher.begin(), cipher.end()));

    std::string plainFile = OldDestination("plain");
    const std::int32_t toFile = cDecryptFile(cipherFile.c_str(), plainFile.data(), password.c_str(), 0, 0);
    const std::wstring message = RequireCallOutcome(toFile);
    Require(toFile == 0 || message.find(L"during CryptDecrypt!") != std::wstring::npos,
        "only the decryption call can fail");
    Require(
        toFile == 1 || (cipher.size() % 8 == 0 && !cipher.empty()), "only whole blocks can be a ciphertext");
    if (toFile == 1) RequireKept(plainFile);
    RequireNoTemporaryLeft();
    const std::string plain = ReadFile(plainFile);
    Require(
        toFile == 1 || plain.size() <= cipher.size(), "decryption never yields more bytes than it was given");

    GuardedText output(CORVANEL_DECRYPT_FILE_TEXT_CAPACITY(cipher.size()));
    const std::int32_t toText = cDecryptFileText(cipherFile.c_str(), output.Buffer(), password.c_str(), 0, 0);
    Require(RequireCallOutcome(toText) == message, "file and text destinations fail alike");
    const std::string text = RequireText(output);
    Require(toText == 1 || text == TextOfPlainChunks(plain), "the text is the chunks as decrypted");
    return 0;
}
