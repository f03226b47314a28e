// The provider context that calls share: opened once, kept while it works,
// opened afresh once a call finds it unusable; on Windows every call runs on
// it. Runs on the platform's provider and on ours.
#include <gtest/gtest.h>

#include <string>

#include "corvanel_encrypt.h"
#include "held_provider_context.h"
#include "test_support.h"

namespace {

// Whether a hash can be made and fed on context, as a call's set-up does.
bool Works(ProviderHandle context)
{
    HashHandle hash = 0;
    if (!CryptCreateHash(context, kAlgorithmMd5, 0, 0, &hash)) return false;
    const std::uint8_t bytes[] = {'p', 'w'};
    const bool hashed = CryptHashData(hash, bytes, sizeof bytes, 0);
    CryptDestroyHash(hash);
    return hashed;
}

TEST(HeldProviderContext, IsOpenedOnceAndOpenedAfreshWhenFoundUnusable)
{
    HeldProviderContext held;
    ProviderHandle first = 0;
    ASSERT_TRUE(held.Get(first));
    for (int call = 0; call < 50; ++call) {
        ProviderHandle again = 0;
        ASSERT_TRUE(held.Get(again));
        ASSERT_EQ(again, first);
        ASSERT_TRUE(Works(again));
    }

    // Released behind the holder's back, as a context can stop working.
    CryptReleaseContext(first, 0);
    ASSERT_FALSE(Works(first));
    ProviderHandle fresh = first;
    ASSERT_TRUE(held.Renew(fresh));
    EXPECT_TRUE(Works(fresh));

    // A second call that found the old one unusable takes the fresh one.
    ProviderHandle late = first;
    if (late != fresh) {
        ASSERT_TRUE(held.Renew(late));
        EXPECT_EQ(late, fresh);
    }
    ProviderHandle next = 0;
    ASSERT_TRUE(held.Get(next));
    EXPECT_EQ(next, fresh);
    CryptReleaseContext(fresh, 0);
}

std::string EncryptedText(const std::string& text, const std::string& password)
{
    std::string out(CORVANEL_ENCRYPT_TEXT_CAPACITY(text.size()), '\0');
    EXPECT_EQ(cEncryptText(text.c_str(), out.data(), password.c_str(), 0, 0), 0) << LastMessage();
    return out.c_str();
}

std::string DecryptedText(const std::string& cipherText, const std::string& password)
{
    std::string out(CORVANEL_DECRYPT_TEXT_CAPACITY(cipherText.size()), '\0');
    EXPECT_EQ(cDecryptText(cipherText.c_str(), out.data(), password.c_str(), 0, 0), 0) << LastMessage();
    return out.c_str();
}

TEST(HeldProviderContext, CallsRunOnOneContextAndGoOnAfterItFails)
{
    if (!kProviderContextOutlivesCalls) GTEST_SKIP() << "each call acquires a context of its own here";
    const std::string text = "Meet me at 9pm";
    const std::string cipherText = EncryptedText(text, "password");
    ProviderHandle context = 0;
    ASSERT_TRUE(callsProviderContext.Get(context));
    for (int call = 0; call < 100; ++call) {
        ASSERT_EQ(EncryptedText(text, "password"), cipherText);
        ASSERT_EQ(DecryptedText(cipherText, "password"), text);
    }
    ProviderHandle same = 0;
    ASSERT_TRUE(callsProviderContext.Get(same));
    EXPECT_EQ(same, context);

    CryptReleaseContext(context, 0);
    for (int call = 0; call < 10; ++call) {
        ASSERT_EQ(EncryptedText(text, "password"), cipherText);
        ASSERT_EQ(DecryptedText(cipherText, "password"), text);
    }
    ProviderHandle renewed = 0;
    ASSERT_TRUE(callsProviderContext.Get(renewed));
    EXPECT_TRUE(Works(renewed));
}

} // namespace
