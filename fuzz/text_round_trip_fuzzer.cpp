// Arbitrary texts and passwords through the piece format: encryption either
// refuses the text with its message or gives a ciphertext that decrypts to
// the text exactly, in the caller's text and in a file alike; a refusal
// leaves the file as it was.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstring>

#include "corvanel_encrypt.h"
#include "fuzz_fixture.h"
#include "messages.h"
#include "piece_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const std::string password = input.ConsumeRandomLengthString(300);
    const std::string source = input.ConsumeRemainingBytesAsString();
    const std::string text = source.c_str();

    GuardedText cipherOutput(CORVANEL_ENCRYPT_TEXT_CAPACITY(text.size()));
    const std::int32_t encrypted = cEncryptText(text.c_str(), cipherOutput.Buffer(), password.c_str(), 0, 0);
    const std::wstring message = RequireCallOutcome(encrypted);
    const std::string cipherText = RequireText(cipherOutput);

    std::string cipherFile = OldDestination("cipher");
    const std::int32_t encryptedToFile
        = cEncryptTextFile(text.c_str(), cipherFile.data(), password.c_str(), 0, 0);
    Require(RequireCallOutcome(encryptedToFile) == message, "text and file destinations fail alike");
    if (encryptedToFile == 1)
        RequireKept(cipherFile);
    else
        Require(ReadFile(cipherFile) == cipherText, "the file holds the ciphertext text");

    if (encrypted == 1) {
        Require(message == kMessageTextBeginsWithMarker || message == kMessageTextCannotBePieced,
            "only the text's markers refuse it");
        Require(!text.empty() && (std::uint8_t(text[0]) != kMarker || cipherText.empty()),
            "a text beginning with a marker is refused before any output");
        return 0;
    }

    GuardedText plainOutput(CORVANEL_DECRYPT_TEXT_CAPACITY(cipherText.size()));
    const std::int32_t decrypted
        = cDecryptText(cipherText.c_str(), plainOutput.Buffer(), password.c_str(), 0, 0);
    RequireCallOutcome(decrypted);
    Require(decrypted == 0 && RequireText(plainOutput) == text, "the text comes back exactly");

    std::string plainFile = OldDestination("plain");
    const std::int32_t decryptedToFile
        = cDecryptTextFile(cipherText.c_str(), plainFile.data(), password.c_str(), 0, 0);
    RequireCallOutcome(decryptedToFile);
    Require(decryptedToFile == 0 && ReadFile(plainFile) == text, "the file holds the text exactly");
    return 0;
}
