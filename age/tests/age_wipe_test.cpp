// The encryptor and the decryptor leave no plaintext and no key behind in
// their own storage. Each is built in storage the test keeps, and each check
// first sees the secret there, so that it cannot pass by looking at the
// wrong bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "age_header.h"
#include "memory_streams.h"
#include "payload_chunks.h"
#include "seeded_bytes.h"

namespace {

template <typename Object> struct Storage {
    std::unique_ptr<unsigned char[]> bytes = std::make_unique<unsigned char[]>(sizeof(Object));

    bool Holds(const std::uint8_t* secret, std::size_t size) const
    {
        return std::search(bytes.get(), bytes.get() + sizeof(Object), secret, secret + size)
            != bytes.get() + sizeof(Object);
    }
    bool Holds(const std::string& secret) const { return Holds(Bytes(secret), secret.size()); }
};

// The keys of an age file, found as a reader finds them.
struct FileKeys {
    std::uint8_t file[kFileKeySize];
    std::uint8_t payload[kDerivedKeySize];
};

FileKeys KeysOf(const std::string& file, const std::string& passphrase)
{
    StringInput input(file);
    AgeInputBuffer buffer(input);
    ReadHeader header;
    FileKeys keys {};
    EXPECT_EQ(ReadHeaderFrom(buffer, header), AgeResult::kOk);
    EXPECT_EQ(PassphraseKey(Bytes(passphrase), passphrase.size()).Unwrap(header.stanzas, keys.file),
        AgeResult::kOk);
    std::uint8_t nonce[kPayloadNonceSize];
    std::size_t count = 0;
    EXPECT_TRUE(buffer.ReadUpTo(nonce, sizeof nonce, count));
    EXPECT_TRUE(DerivePayloadKey(keys.file, nonce, keys.payload));
    return keys;
}

TEST(AgeWipe, EncryptorLeavesNeitherPlaintextNorKey)
{
    const std::string plain = "a secret worth keeping " + RandomBytes(1000, 21);
    Storage<AgeEncryptor> storage;
    StringOutput output;
    auto* encryptor = new (storage.bytes.get()) AgeEncryptor(output);
    ASSERT_EQ(encryptor->Start(Bytes("pw"), 2, kMinWorkFactor), AgeResult::kOk);
    ASSERT_EQ(encryptor->Add(Bytes(plain), plain.size()), AgeResult::kOk);
    EXPECT_TRUE(storage.Holds(plain));
    ASSERT_EQ(encryptor->Finish(), AgeResult::kOk);
    EXPECT_FALSE(storage.Holds(plain)) << "the last chunk's plaintext stays";

    const FileKeys keys = KeysOf(output.bytes, "pw");
    EXPECT_TRUE(storage.Holds(keys.payload, sizeof keys.payload));
    encryptor->~AgeEncryptor();
    EXPECT_FALSE(storage.Holds(keys.payload, sizeof keys.payload)) << "the payload key stays";
    EXPECT_FALSE(storage.Holds(keys.file, sizeof keys.file));
}

// For recipients the encryptor holds the file key itself, for the proof.
TEST(AgeWipe, EncryptorForRecipientsLeavesNoFileKey)
{
    std::vector<X25519Identity> identities(1);
    ASSERT_TRUE(RandomBytes(identities[0].secret, kX25519KeySize));
    X25519Recipient recipient;
    ASSERT_TRUE(X25519PublicShare(identities[0].secret, recipient.point));
    Storage<AgeEncryptor> storage;
    StringOutput output;
    auto* encryptor = new (storage.bytes.get()) AgeEncryptor(output);
    ASSERT_EQ(encryptor->Start({recipient}), AgeResult::kOk);
    ASSERT_EQ(encryptor->Finish(), AgeResult::kOk);

    StringInput input(output.bytes);
    AgeInputBuffer buffer(input);
    ReadHeader header;
    std::uint8_t fileKey[kFileKeySize];
    ASSERT_EQ(ReadHeaderFrom(buffer, header), AgeResult::kOk);
    ASSERT_EQ(IdentityKeys(identities).Unwrap(header.stanzas, fileKey), AgeResult::kOk);
    EXPECT_TRUE(storage.Holds(fileKey, sizeof fileKey));
    encryptor->~AgeEncryptor();
    EXPECT_FALSE(storage.Holds(fileKey, sizeof fileKey)) << "the held file key stays";
}

TEST(AgeWipe, AnIdentityLeavesNoSecret)
{
    std::uint8_t secret[kX25519KeySize];
    ASSERT_TRUE(RandomBytes(secret, sizeof secret));
    Storage<X25519Identity> storage;
    auto* identity = new (storage.bytes.get()) X25519Identity;
    std::copy(secret, secret + sizeof secret, identity->secret);
    EXPECT_TRUE(storage.Holds(secret, sizeof secret));
    identity->~X25519Identity();
    EXPECT_FALSE(storage.Holds(secret, sizeof secret));
}

// Looks at the decryptor's storage while it hands over plaintext.
class WatchingOutput : public StringOutput {
public:
    WatchingOutput(const Storage<AgeDecryptor>& storage, const FileKeys& keys)
        : storage_(storage)
        , keys_(keys)
    {
    }
    bool Write(const std::uint8_t* written, std::size_t count) override
    {
        heldPlaintext = heldPlaintext || storage_.Holds(written, count);
        heldFileKey = heldFileKey || storage_.Holds(keys_.file, sizeof keys_.file);
        heldPayloadKey = heldPayloadKey || storage_.Holds(keys_.payload, sizeof keys_.payload);
        return StringOutput::Write(written, count);
    }
    bool heldPlaintext = false;
    bool heldFileKey = false;
    bool heldPayloadKey = false;

private:
    const Storage<AgeDecryptor>& storage_;
    const FileKeys& keys_;
};

TEST(AgeWipe, DecryptorLeavesNeitherPlaintextNorKeys)
{
    const std::string plain = RandomBytes(kChunkSize + 1000, 22);
    const std::string file = AgeFileOf(plain, "pw");
    const FileKeys keys = KeysOf(file, "pw");
    Storage<AgeDecryptor> storage;
    StringInput input(file);
    WatchingOutput output(storage, keys);
    auto* decryptor = new (storage.bytes.get()) AgeDecryptor(input, output);
    ASSERT_EQ(decryptor->Run(PassphraseKey(Bytes("pw"), 2)), AgeResult::kOk);
    ASSERT_EQ(output.bytes, plain);
    EXPECT_TRUE(output.heldPlaintext && output.heldFileKey && output.heldPayloadKey);

    EXPECT_FALSE(storage.Holds(plain.substr(kChunkSize))) << "the last chunk's plaintext stays";
    EXPECT_FALSE(storage.Holds(plain.substr(0, 100))) << "the first chunk's plaintext stays";
    EXPECT_FALSE(storage.Holds(keys.file, sizeof keys.file)) << "the file key stays";
    EXPECT_FALSE(storage.Holds(keys.payload, sizeof keys.payload)) << "the payload key stays";
    decryptor->~AgeDecryptor();
}

TEST(AgeWipe, DecryptorRefusingAChunkLeavesItsPlaintextNowhere)
{
    std::string file = AgeFileOf(RandomBytes(500, 23), "pw");
    file.back() ^= 1;
    Storage<AgeDecryptor> storage;
    StringInput input(file);
    StringOutput output;
    auto* decryptor = new (storage.bytes.get()) AgeDecryptor(input, output);
    ASSERT_EQ(decryptor->Run(PassphraseKey(Bytes("pw"), 2)), AgeResult::kDamagedPayload);
    EXPECT_TRUE(output.bytes.empty());
    // ChaCha20 is a stream cipher: the unauthentic chunk decrypts to the
    // plaintext all but its tag, so the plaintext must not be found.
    EXPECT_FALSE(storage.Holds(RandomBytes(500, 23)));
    decryptor->~AgeDecryptor();
}

} // namespace
