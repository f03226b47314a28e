// The provider calls as the library relies on them: the Base provider's
// known answers and its error codes. Runs against our provider on Linux and
// against the platform's on Windows.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "test_support.h"

namespace {

// What GetLastError must give after a refused call. The values are written out here, so a provider
// that reports another code fails these tests.
constexpr ErrorCode kBadData = 0x80090005;
constexpr ErrorCode kMoreData = 0xea;
constexpr ErrorCode kBadKeyset = 0x80090016;
constexpr ErrorCode kKeysetExists = 0x8009000f;

// Checks both directions with one key for each row. Encrypt makes a final call, which ends the
// message, so Decrypt starts from the key's initial chaining state.
TEST(Provider, GivesTheBaseProvidersKnownAnswers)
{
    for (const KnownAnswer& answer : LoadKnownAnswers()) {
        const ProviderKey key(answer.password);
        EXPECT_EQ(ToHex(key.Encrypt(answer.plaintext)), ToHex(answer.ciphertext))
            << "password " << ToHex(answer.password);
        std::string message;
        // A refused decryption leaves message without an answer to compare, so the test stops
        // here.
        ASSERT_TRUE(key.Decrypt(answer.ciphertext, message));
        EXPECT_EQ(message, answer.plaintext);
    }
}

// Splits one message over a non-final and a final call and expects the bytes that a single final
// call gives, so the chaining must carry over from one call to the next.
TEST(Provider, GivesTheSameCiphertextWhenAMessageGoesInSeveralCalls)
{
    const KnownAnswer longest = LoadKnownAnswers().back();
    // The largest first call takes 64 bytes, so 80 leave at least 16 for the final one.
    ASSERT_GE(longest.plaintext.size(), 80u);
    const ProviderKey key(longest.password);
    const std::string reference = key.Encrypt(longest.plaintext);
    // All three are whole 8-byte blocks, as a non-final call needs.
    for (std::size_t firstCall : {8u, 16u, 64u}) {
        std::vector<std::uint8_t> data(longest.plaintext.begin(), longest.plaintext.end());
        // Padding adds 1 to 8 bytes, so the buffer needs one block more than the message.
        data.resize(data.size() + 8);
        ByteCount count = ByteCount(firstCall);
        ASSERT_TRUE(CryptEncrypt(key.key(), 0, false, 0, data.data(), &count, ByteCount(data.size())));
        // A non-final call adds no padding, so the count comes back unchanged.
        EXPECT_EQ(count, firstCall);
        count = ByteCount(longest.plaintext.size() - firstCall);
        ASSERT_TRUE(CryptEncrypt(
            key.key(), 0, true, 0, data.data() + firstCall, &count, ByteCount(data.size() - firstCall)));
        // After the final call count holds the ciphertext bytes of the rest with its padding. For
        // 80 bytes split at 8, the rest of 72 becomes 80, and 88 in all are compared.
        EXPECT_EQ(std::string(data.begin(), data.begin() + firstCall + count), reference) << firstCall;
    }
}

struct RefusedDecryption {
    const char* what;
    std::string ciphertext;
};

TEST(Provider, RefusesAFinalDecryptionThatDoesNotEndAsAnEncryptionLeavesIt)
{
    const ProviderKey key("secret");
    std::string badPadding = key.Encrypt("twelve bytes");
    badPadding.resize(8); // the first block alone ends in text, not padding
    const RefusedDecryption cases[] = {
#if !defined(_WIN64)
        // The 64-bit Windows provider can fault on this one, and the library
        // never hands it over.
        {"no bytes", ""},
#endif
        {"not whole blocks", key.Encrypt("abc").substr(0, 7)},
        {"bad padding", badPadding},
    };
    for (const RefusedDecryption& refused : cases) {
        std::vector<std::uint8_t> data(refused.ciphertext.begin(), refused.ciphertext.end());
        // Gives data a real buffer even for an empty ciphertext; count still carries the true
        // size.
        data.resize(16);
        ByteCount count = ByteCount(refused.ciphertext.size());
        EXPECT_FALSE(CryptDecrypt(key.key(), 0, true, 0, data.data(), &count)) << refused.what;
        EXPECT_EQ(GetLastError(), kBadData) << refused.what;
        // A refused call must leave count as it was handed in.
        EXPECT_EQ(count, refused.ciphertext.size()) << refused.what;
    }
}

// Breaks off a message halfway and has its final call refused, then uses the same key again.
// Chaining state left over from the first message would garble the first block of the next.
TEST(Provider, StartsANewMessageAfterARefusedFinalDecryption)
{
    const ProviderKey key("secret");
    const std::string first = key.Encrypt("a first message, left unfinished");
    std::vector<std::uint8_t> data(first.begin(), first.end());
    // One block without the final flag leaves the key in the middle of a message.
    ByteCount count = 8;
    ASSERT_TRUE(CryptDecrypt(key.key(), 0, false, 0, data.data(), &count));
    count = 8; // the second block ends in text, not padding
    ASSERT_FALSE(CryptDecrypt(key.key(), 0, true, 0, data.data() + 8, &count));
    std::string message;
    ASSERT_TRUE(key.Decrypt(key.Encrypt("the next message"), message));
    EXPECT_EQ(message, "the next message");
}

// Nine bytes pad to 16. The stated capacity of 12 would hold the message but not its ciphertext,
// so the call must fail and put 16 into count.
TEST(Provider, TellsTheSizeRequiredWhenTheBufferIsTooSmall)
{
    const ProviderKey key("secret");
    std::uint8_t data[16] = {};
    ByteCount count = 9;
    EXPECT_FALSE(CryptEncrypt(key.key(), 0, true, 0, data, &count, 12));
    EXPECT_EQ(GetLastError(), kMoreData);
    EXPECT_EQ(count, 16u);
}

// Goes through the four cases in an order that matters: opening before the container exists,
// creating it, creating it again, and opening it once it does.
TEST(Provider, OpensOnlyExistingContainersAndCreatesOnlyNewOnes)
{
    // The random suffix keeps the name apart from containers of earlier runs, since the first call
    // must find none.
    const std::wstring name = L"CorvanelTest-" + std::to_wstring(std::random_device {}());
    const wchar_t* provider = L"Microsoft Base Cryptographic Provider v1.0";
    ProviderHandle context = 0;
    EXPECT_FALSE(CryptAcquireContextW(&context, name.c_str(), provider, kProviderRsaFull, 0));
    EXPECT_EQ(GetLastError(), kBadKeyset);
    ASSERT_TRUE(CryptAcquireContextW(&context, name.c_str(), provider, kProviderRsaFull, kNewKeySet));
    // Releasing the context gives up the handle but not the container, which the next two calls
    // rely on.
    CryptReleaseContext(context, 0);
    EXPECT_FALSE(CryptAcquireContextW(&context, name.c_str(), provider, kProviderRsaFull, kNewKeySet));
    EXPECT_EQ(GetLastError(), kKeysetExists);
    ASSERT_TRUE(CryptAcquireContextW(&context, name.c_str(), provider, kProviderRsaFull, 0));
    CryptReleaseContext(context, 0);
}

} // namespace
