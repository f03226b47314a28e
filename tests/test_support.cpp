#include "test_support.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "status.h"

std::string ReadFile(const std::string& path)
{
    std::ifstream file(FileSystemPath(path), std::ios::binary);
    if (!file) throw std::runtime_error("cannot read " + path);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream file(FileSystemPath(path), std::ios::binary);
    file.write(bytes.data(), std::streamsize(bytes.size()));
    if (!file) throw std::runtime_error("cannot write " + path);
}

bool FileExists(const std::string& path)
{
    return std::filesystem::exists(FileSystemPath(path));
}

std::string RandomBytes(std::size_t size, std::uint32_t seed, unsigned lowest)
{
    std::mt19937 generator(seed);
    std::uniform_int_distribution<unsigned> byte(lowest, 255);
    std::string bytes(size, '\0');
    for (char& b : bytes) b = char(byte(generator));
    return bytes;
}

std::string FromHex(const std::string& hex)
{
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += char(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

std::string ToHex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char b : bytes) {
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return hex;
}

std::string LastMessage()
{
    std::string message;
    for (const wchar_t* c = statusMessage; *c != 0; ++c) message += char(*c);
    return message;
}

TempFolder::TempFolder()
{
    std::random_device random;
    std::filesystem::path folder;
    do {
        folder = std::filesystem::temp_directory_path() / ("corvanel-test-" + std::to_string(random()));
    } while (!std::filesystem::create_directory(folder));
    path_ = folder.generic_string();
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> NamesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(FileSystemPath(folder)))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<KnownAnswer> LoadKnownAnswers()
{
    std::ifstream file(CORVANEL_TEST_DATA "/base-provider-rc2.txt");
    std::vector<KnownAnswer> answers;
    std::string line;
    const auto field = [](const std::string& hex) { return hex == "-" ? std::string() : FromHex(hex); };
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream columns(line);
        std::string password, plaintext, ciphertext;
        columns >> password >> plaintext >> ciphertext;
        answers.push_back({field(password), field(plaintext), field(ciphertext)});
    }
    if (answers.empty()) throw std::runtime_error("no known answers found");
    return answers;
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
