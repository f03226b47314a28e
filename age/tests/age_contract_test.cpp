// What the framing refuses of its callers: an encryptor used out of turn
// keeps refusing and writes nothing more, and scrypt takes no work factor
// outside the range it can hold.
#include <gtest/gtest.h>

#include "age_primitives.h"
#include "memory_streams.h"

namespace {

TEST(AgeContract, AnEncryptorRefusesUseAfterFinishAndKeepsRefusing)
{
    StringOutput output;
    AgeEncryptor encryptor(output);
    EXPECT_EQ(encryptor.Add(Bytes("early"), 5), AgeResult::kWriterOutOfTurn);
    EXPECT_EQ(encryptor.Start(Bytes("pw"), 2, kMinWorkFactor), AgeResult::kWriterOutOfTurn)
        << "a failure is kept";

    StringOutput used;
    AgeEncryptor finished(used);
    ASSERT_EQ(finished.Start(Bytes("pw"), 2, kMinWorkFactor), AgeResult::kOk);
    ASSERT_EQ(finished.Add(Bytes("plain"), 5), AgeResult::kOk);
    ASSERT_EQ(finished.Finish(), AgeResult::kOk);
    const std::string file = used.bytes;
    EXPECT_EQ(finished.Add(Bytes("more"), 4), AgeResult::kWriterOutOfTurn);
    EXPECT_EQ(finished.Finish(), AgeResult::kWriterOutOfTurn);
    EXPECT_EQ(finished.Start(Bytes("pw"), 2, kMinWorkFactor), AgeResult::kWriterOutOfTurn);
    EXPECT_EQ(used.bytes, file) << "nothing is written after the last chunk";
    EXPECT_EQ(DecryptAgeFile(file, "pw").plain, "plain");
}

TEST(AgeContract, ScryptTakesWorkFactorsFromOneTo22Only)
{
    std::uint8_t key[kDerivedKeySize];
    const std::uint8_t salt[16] = {};
    for (const int factor : {-1, 0, kMaxWorkFactor + 1, 63, 64, 200})
        EXPECT_FALSE(Scrypt(Bytes("pw"), 2, salt, sizeof salt, factor, key)) << factor;
    EXPECT_TRUE(Scrypt(Bytes("pw"), 2, salt, sizeof salt, kMinScryptWorkFactor, key));
}

} // namespace
