#include "memory_streams.h"

#include <algorithm>
#include <cstring>
#include <memory>

StringInput::StringInput(std::string bytes, std::size_t readSize)
    : bytes_(std::move(bytes))
    , readSize_(readSize)
{
}

bool StringInput::Read(std::uint8_t* bytes, std::size_t capacity, std::size_t& count)
{
    count = std::min({capacity, readSize_, bytes_.size() - done_});
    std::memcpy(bytes, bytes_.data() + done_, count);
    done_ += count;
    return true;
}

bool StringOutput::Write(const std::uint8_t* written, std::size_t count)
{
    bytes.append(reinterpret_cast<const char*>(written), count);
    return true;
}

const std::uint8_t* Bytes(const std::string& text)
{
    return reinterpret_cast<const std::uint8_t*>(text.data());
}

std::string AgeFileOf(
    const std::string& plain, const std::string& passphrase, int workFactor, std::size_t addSize)
{
    StringOutput output;
    // The encryptor holds two chunks: too large for a test's stack frames.
    auto encryptor = std::make_unique<AgeEncryptor>(output);
    if (encryptor->Start(Bytes(passphrase), passphrase.size(), workFactor) != AgeResult::kOk) return {};
    for (std::size_t start = 0; start < plain.size(); start += addSize)
        if (encryptor->Add(Bytes(plain) + start, std::min(addSize, plain.size() - start)) != AgeResult::kOk)
            return {};
    if (encryptor->Finish() != AgeResult::kOk) return {};
    return output.bytes;
}

Decrypted DecryptAgeFile(const std::string& file, const std::string& passphrase, std::size_t readSize)
{
    StringInput input(file, readSize);
    StringOutput output;
    auto decryptor = std::make_unique<AgeDecryptor>(input, output);
    const AgeResult result = decryptor->Run(PassphraseKey(Bytes(passphrase), passphrase.size()));
    return {result, output.bytes};
}
