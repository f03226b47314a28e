#include "test_support.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "guarded_text.h"
#include "status.h"

std::string IntoText(Export run, const std::string& source, std::size_t capacity, const std::string& password,
    std::int32_t expected)
{
    GuardedText output(capacity);
    EXPECT_EQ(run(source.c_str(), output.Buffer(), password.c_str(), 0, 0), expected) << LastMessage();
    EXPECT_TRUE(output.GuardIntact()) << "written past the capacity of " << capacity;
    return output.Text();
}

std::string IntoFile(Export run, const std::string& source, const std::string& destination,
    const std::string& password, std::int32_t expected)
{
    std::string name = destination;
    EXPECT_EQ(run(source.c_str(), name.data(), password.c_str(), 0, 0), expected) << LastMessage();
    return ReadFile(destination);
}

std::string LastMessage()
{
    return MessageText(statusMessage);
}

std::string MessageText(const wchar_t* message)
{
    std::string bytes;
    for (const wchar_t* c = message; *c != 0; ++c) bytes += char(*c);
    return bytes;
}

ProviderKey::ProviderKey(const std::string& password)
{
    const wchar_t* container = L"Corvanel";
    const wchar_t* provider = L"Microsoft Base Cryptographic Provider v1.0";
    if (!CryptAcquireContextW(&context_, container, provider, kProviderRsaFull, 0)
        && !CryptAcquireContextW(&context_, container, provider, kProviderRsaFull, kNewKeySet))
        throw std::runtime_error("no provider context");
    if (!CryptCreateHash(context_, kAlgorithmMd5, 0, 0, &hash_)
        || !CryptHashData(
            hash_, reinterpret_cast<const std::uint8_t*>(password.data()), ByteCount(password.size()), 0)
        || !CryptDeriveKey(context_, kAlgorithmRc2, hash_, kKeyExportable, &key_))
        throw std::runtime_error("no key");
}

ProviderKey::~ProviderKey()
{
    CryptDestroyHash(hash_);
    CryptDestroyKey(key_);
    CryptReleaseContext(context_, 0);
}

std::string ProviderKey::Encrypt(const std::string& message) const
{
    std::vector<std::uint8_t> data(message.begin(), message.end());
    data.resize(message.size() + 8);
    ByteCount count = ByteCount(message.size());
    if (!CryptEncrypt(key_, 0, true, 0, data.data(), &count, ByteCount(data.size())))
        throw std::runtime_error("encryption failed");
    return std::string(data.begin(), data.begin() + count);
}

bool ProviderKey::Decrypt(const std::string& ciphertext, std::string& message) const
{
    std::vector<std::uint8_t> data(ciphertext.begin(), ciphertext.end());
    ByteCount count = ByteCount(ciphertext.size());
    if (!CryptDecrypt(key_, 0, true, 0, data.data(), &count)) return false;
    message.assign(data.begin(), data.begin() + count);
    return true;
}
