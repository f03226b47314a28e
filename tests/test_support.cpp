#include "test_support.h"

#include <stdexcept>
#include <vector>

#include "status.h"

std::string LastMessage()
{
    std::string message;
    for (const wchar_t* c = statusMessage; *c != 0; ++c) message += char(*c);
    return message;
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
