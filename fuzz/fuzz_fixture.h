// What every fuzz target shares: output texts of exactly the capacity the
// public header promises, followed by a guard that must stay untouched;
// scratch files; and the checks that end the run on a broken promise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Aborts with the promise that was broken, so that libFuzzer keeps the input.
void Require(bool kept, const char* promise);

// Requires that the call left its one message, or none, and no provider handle
// open; returns the message.
std::wstring RequireCallOutcome(std::int32_t result);

// A caller's output buffer of capacity bytes. It enters the call as the empty
// string followed by non-zero bytes, so a result without its terminator shows;
// the guard behind it is poisoned for AddressSanitizer during the call.
class GuardedText {
public:
    explicit GuardedText(std::size_t capacity);
    ~GuardedText();
    GuardedText(const GuardedText&) = delete;
    GuardedText& operator=(const GuardedText&) = delete;

    char* Buffer();
    // Checks the guard and the terminator, then gives the text.
    std::string Text();

private:
    std::size_t capacity_;
    char* storage_;
};

// Files in a folder of this process's own, removed when the process ends.
std::string ScratchFile(const char* name);
void WriteWholeFile(const std::string& name, const std::uint8_t* bytes, std::size_t size);
std::string ReadWholeFile(const std::string& name);

// What the file-to-text decryption keeps of a plaintext returned in 1000-byte
// chunks: each chunk without its leading markers, up to its first zero byte.
std::string TextOfPlainChunks(const std::string& plain);
