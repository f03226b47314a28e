// Arbitrary bytes decrypted as a piece-format text, with an arbitrary
// password: into the caller's text and into a file. Both decode the same
// windows, so the file, its zero bytes dropped, is the text; a failure leaves
// the file as it was.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstring>

#include "corvanel_encrypt.h"
#include "fuzz_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const std::string password = input.ConsumeRandomLengthString(300);
    const std::string cipherText = input.ConsumeRemainingBytesAsString();
    const std::size_t length = std::strlen(cipherText.c_str());

    GuardedText output(CORVANEL_DECRYPT_TEXT_CAPACITY(length));
    const std::int32_t toText = cDecryptText(cipherText.c_str(), output.Buffer(), password.c_str(), 0, 0);
    const std::wstring message = RequireCallOutcome(toText);
    Require(toText == 0 || message.find(L"during CryptDecrypt!") != std::wstring::npos,
        "only the decryption call can fail");
    const std::string text = RequireText(output);

    const std::string plainFile = OldDestination("plain");
    std::string fileName = plainFile;
    const std::int32_t toFile = cDecryptTextFile(cipherText.c_str(), fileName.data(), password.c_str(), 0, 0);
    Require(RequireCallOutcome(toFile) == message, "text and file destinations fail alike");
    if (toFile == 1) {
        RequireKept(plainFile);
        return 0;
    }
    RequireNoTemporaryLeft();
    std::string plain = ReadFile(plainFile);
    Require(plain.size() <= length, "decryption never yields more bytes than it was given");
    plain.erase(std::remove(plain.begin(), plain.end(), '\0'), plain.end());
    Require(plain == text, "the text holds each piece up to its zero byte");
    return 0;
}
