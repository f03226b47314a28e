// Age streams over strings, for tests: the input hands out its bytes in
// reads of a chosen size, so that every edge of the buffering is crossed.
#pragma once

#include <string>

#include "age_decryptor.h"
#include "age_encryptor.h"
#include "age_streams.h"

class StringInput : public AgeInput {
public:
    explicit StringInput(std::string bytes, std::size_t readSize = 1 << 20);
    bool Read(std::uint8_t* bytes, std::size_t capacity, std::size_t& count) override;

private:
    std::string bytes_;
    std::size_t readSize_;
    std::size_t done_ = 0;
};

class StringOutput : public AgeOutput {
public:
    bool Write(const std::uint8_t* bytes, std::size_t count) override;
    std::string bytes;
};

// The file AgeEncryptor makes of plain, added in pieces of addSize bytes.
std::string AgeFileOf(const std::string& plain, const std::string& passphrase,
    int workFactor = kMinWorkFactor, std::size_t addSize = 1 << 20);

struct Decrypted {
    AgeResult result;
    std::string plain;
};

Decrypted DecryptAgeFile(
    const std::string& file, const std::string& passphrase, std::size_t readSize = 1 << 20);

const std::uint8_t* Bytes(const std::string& text);
