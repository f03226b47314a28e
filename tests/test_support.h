// Fixtures and helpers shared by the tests: real files in a fresh folder,
// seeded random bytes, hex, the provider's known answers, and a key made
// directly through the provider calls to check the library against.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "crypto_api.h"

// The file system's name for a file the library is given by name: its bytes
// on Linux, on Windows the characters U+0000 to U+00FF that the bytes widen to.
std::filesystem::path FileSystemPath(const std::string& name);

// The name of a device that refuses every write, or empty where there is none.
std::string FullDevice();

// The messages that call showed the user, each followed by a newline.
std::string MessagesShownBy(const std::function<void()>& call);

// Runs shownCall on a thread of its own and, once its message is being shown
// and waits to be seen, meanwhile on this one; then lets the message be seen
// and waits for shownCall to return. shown receives the messages shown.
void HoldMessagesWhile(
    const std::function<void()>& shownCall, const std::function<void()>& meanwhile, std::string& shown);

// Whether a folder opens for reading like a file, to fail at the first read
// (Linux), or cannot be opened that way at all (Windows).
bool FoldersOpenForReading();

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);

// size bytes from a generator seeded with seed, each in [lowest, 255].
std::string RandomBytes(std::size_t size, std::uint32_t seed, unsigned lowest = 0);

std::string FromHex(const std::string& hex);
std::string ToHex(const std::string& bytes);

// The call's message as 8-bit text.
std::string LastMessage();

// A folder of its own for each test, removed with everything in it.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    std::string Path(const std::string& name) const { return path_ + "/" + name; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

struct KnownAnswer {
    std::string password;
    std::string plaintext;
    std::string ciphertext;
};

// Password, plaintext and ciphertext of one final encryption, from the
// platform's Base provider.
std::vector<KnownAnswer> LoadKnownAnswers();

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
