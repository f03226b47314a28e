// Fixtures and helpers of the suite beyond the shared ones (files, seeded
// bytes, known answers): what the platform offers as real fixtures, the
// call's message, and a key made directly through the provider calls to check
// the library against.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "corvanel_encrypt.h"
#include "crypto_api.h"
#include "known_answers.h"
#include "scratch_files.h"
#include "seeded_bytes.h"

// The signature the eight exports share.
using Export = std::int32_t(CORVANEL_CALL*)(const char* source, char* destination, const char* password,
    std::int32_t reserved, std::int32_t showErrors);

// Runs run from source into an output text of capacity bytes with a guard
// behind it; expects the result expected and the guard untouched, and gives
// the text.
std::string IntoText(Export run, const std::string& source, std::size_t capacity, const std::string& password,
    std::int32_t expected = 0);

// Runs run from source into the file destination; expects the result
// expected, and gives the file's bytes (none where there is no file).
std::string IntoFile(Export run, const std::string& source, const std::string& destination,
    const std::string& password, std::int32_t expected = 0);

// The name of a device that refuses every write, or empty where there is none.
std::string FullDevice();

// The messages that call showed the user, each followed by a newline.
std::string MessagesShownBy(const std::function<void()>& call);

// Runs shownCall on a thread of its own and, once its message is being shown
// and waits to be seen, meanwhile on this one; then lets the message be seen
// and waits for shownCall to return. shown receives the messages shown.
void HoldMessagesWhile(
    const std::function<void()>& shownCall, const std::function<void()>& meanwhile, std::string& shown);

// The number of provider calls that call made, where they can be counted: by
// our provider's seam on Linux, not on Windows.
std::optional<std::size_t> ProviderCallsDuring(const std::function<void()>& call);

// The call's message as 8-bit text.
std::string LastMessage();
// A call's message (CallStatus::Message) as bytes.
std::string MessageText(const wchar_t* message);

// A key for password made straight through the provider, as the library makes
// it, for checking ciphertexts against single provider calls.
class ProviderKey {
public:
    explicit ProviderKey(const std::string& password);
    ~ProviderKey();
    ProviderKey(const ProviderKey&) = delete;
    ProviderKey& operator=(const ProviderKey&) = delete;

    // One final encryption or decryption of a whole message; decryption gives
    // false when the provider refuses the data.
    std::string Encrypt(const std::string& message) const;
    bool Decrypt(const std::string& ciphertext, std::string& message) const;
    KeyHandle key() const { return key_; }

private:
    ProviderHandle context_ = 0;
    HashHandle hash_ = 0;
    KeyHandle key_ = 0;
};
