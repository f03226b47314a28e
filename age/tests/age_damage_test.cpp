// The reader refuses every damage with its own result: to the header (its
// form, its stanza, its MAC), to the payload (a changed byte, a cut, a
// missing, empty or followed last chunk), and a wrong passphrase.
#include <gtest/gtest.h>

#include "age_header.h"
#include "memory_streams.h"
#include "payload_chunks.h"
#include "scrypt_stanza.h"
#include "seeded_bytes.h"

namespace {

constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Another base64 character whose value differs from c's only in the bits
// selected by mask.
char OtherDigit(char c, int mask)
{
    const int value = int(std::string(kBase64Alphabet).find(c));
    return kBase64Alphabet[value ^ mask];
}

std::size_t PayloadStart(const std::string& file)
{
    return file.find('\n', file.find("\n--- ") + 1) + 1;
}

struct Damage {
    const char* what;
    std::string file;
    AgeResult expected;
};

TEST(AgeDamage, EveryDamageIsRefusedWithItsReason)
{
    const std::string plain = RandomBytes(2 * kChunkSize + 100, 11);
    const std::string file = AgeFileOf(plain, "pw");
    const std::size_t payload = PayloadStart(file);
    const std::size_t salt = 22 + 10;
    const std::size_t body = 22 + 36;
    const std::size_t mac = body + 44 + 4;
    auto changed = [&](std::size_t at, char to) {
        std::string damaged = file;
        damaged[at] = to;
        return damaged;
    };
    auto flipped = [&](std::size_t at) { return changed(at, char(file[at] ^ 0x01)); };
    const std::string fullLast = AgeFileOf(RandomBytes(kChunkSize, 12), "pw");

    const Damage damages[] = {
        {"a byte of the version line", flipped(3), AgeResult::kNotAgeFile},
        {"a digit of the salt", changed(salt + 5, OtherDigit(file[salt + 5], 1)),
            AgeResult::kWrongPassphrase},
        {"the salt's unused bits", changed(salt + 21, OtherDigit(file[salt + 21], 1)),
            AgeResult::kMalformedHeader},
        {"the work factor", changed(salt + 24, '1'), AgeResult::kWrongPassphrase},
        {"a digit of the wrapped key", changed(body + 7, OtherDigit(file[body + 7], 1)),
            AgeResult::kWrongPassphrase},
        {"a digit of the MAC", changed(mac + 7, OtherDigit(file[mac + 7], 1)), AgeResult::kHeaderMacMismatch},
        {"a character of the MAC line", flipped(mac - 2), AgeResult::kMalformedHeader},
        // The MAC line is "---", one space and the MAC: nothing else may
        // stand between them.
        {"a tab after ---", changed(mac - 1, '\t'), AgeResult::kMalformedHeader},
        {"a letter after ---", changed(mac - 1, 'A'), AgeResult::kMalformedHeader},
        {"two spaces after ---", file.substr(0, mac) + " " + file.substr(mac), AgeResult::kMalformedHeader},
        {"a byte of the payload nonce", flipped(payload + 3), AgeResult::kDamagedPayload},
        {"a byte of the first chunk", flipped(payload + 16 + 5), AgeResult::kDamagedPayload},
        {"a byte of the last chunk's tag", flipped(file.size() - 1), AgeResult::kDamagedPayload},
        {"a cut into the last chunk", file.substr(0, file.size() - 1), AgeResult::kDamagedPayload},
        {"the last chunk cut away", file.substr(0, payload + 16 + 2 * kSealedChunkSize),
            AgeResult::kMissingLastChunk},
        {"the payload cut away", file.substr(0, payload), AgeResult::kMissingLastChunk},
        {"the first chunk cut away", file.substr(0, payload + 16), AgeResult::kMissingLastChunk},
        {"a byte after a full last chunk", fullLast + "x", AgeResult::kTrailingData},
        {"a byte after a short last chunk", file + "x", AgeResult::kDamagedPayload},
        {"the header cut", file.substr(0, mac), AgeResult::kMalformedHeader},
        {"no age file", "Salted__ not an age file\n", AgeResult::kNotAgeFile},
        {"an empty file", "", AgeResult::kNotAgeFile},
    };
    for (const Damage& damage : damages) {
        const Decrypted back = DecryptAgeFile(damage.file, "pw");
        EXPECT_EQ(int(back.result), int(damage.expected))
            << damage.what << ": " << AgeResultWords(back.result);
    }
    EXPECT_EQ(DecryptAgeFile(file, "pW").result, AgeResult::kWrongPassphrase);
    EXPECT_EQ(DecryptAgeFile(file, "pw").result, AgeResult::kOk);
}

// Headers the reader refuses before it derives any key, so no MAC is needed.
TEST(AgeDamage, HeadersOfOtherFormsAreRefusedUnread)
{
    const std::string version = "age-encryption.org/v1\n";
    const std::string salt = "ajMFur+EJLGaohv/dLRGnw";
    const std::string wrapped = "8SHBz/ldWnjyGFQqfjat6uNBarWqqEMDS7W8X7+Xq5Q\n";
    const std::string mac = "--- HK2NmOBN9Dpq0Gw6xMCuhFcQlQLvZ/wQUi/2scLG75s\n";
    const Damage headers[] = {
        {"a work factor above 22", version + "-> scrypt " + salt + " 23\n" + wrapped + mac,
            AgeResult::kWorkFactorTooLarge},
        {"a huge work factor", version + "-> scrypt " + salt + " 123\n" + wrapped + mac,
            AgeResult::kWorkFactorTooLarge},
        {"a leading zero", version + "-> scrypt " + salt + " 018\n" + wrapped + mac,
            AgeResult::kMalformedHeader},
        {"a fourth argument", version + "-> scrypt " + salt + " 18 x\n" + wrapped + mac,
            AgeResult::kMalformedHeader},
        {"a short salt", version + "-> scrypt ajMFur+EJLGaohv 18\n" + wrapped + mac,
            AgeResult::kMalformedHeader},
        {"a padded salt", version + "-> scrypt " + salt + "== 18\n" + wrapped + mac,
            AgeResult::kMalformedHeader},
        {"a long body", version + "-> scrypt " + salt + " 18\n" + "AAAA" + wrapped + mac,
            AgeResult::kMalformedHeader},
        {"two spaces", version + "-> scrypt  " + salt + " 18\n" + wrapped + mac, AgeResult::kMalformedHeader},
        {"a second stanza",
            version + "-> scrypt " + salt + " 18\n" + wrapped + "-> scrypt " + salt + " 18\n" + wrapped + mac,
            AgeResult::kNotPassphraseFile},
        {"an X25519 stanza",
            version + "-> X25519 O6DLx/wDIawpUC978NSPjYvrfDtJVnZApXKp4FMPHCY\n" + wrapped + mac,
            AgeResult::kNotPassphraseFile},
        {"no stanza", version + mac, AgeResult::kMalformedHeader},
        {"a newer version", "age-encryption.org/v2\n" + mac, AgeResult::kNotAgeFile},
    };
    for (const Damage& header : headers) {
        const Decrypted back = DecryptAgeFile(header.file + std::string(40, 'p'), "pw");
        EXPECT_EQ(int(back.result), int(header.expected))
            << header.what << ": " << AgeResultWords(back.result);
    }
}

// The writer never ends a payload with an empty chunk, so the test seals
// one itself: a full chunk, then an empty last one.
TEST(AgeDamage, AnEmptyLastChunkAfterOthersIsRefused)
{
    std::uint8_t fileKey[kFileKeySize] = {1, 2, 3};
    ScryptStanza stanza;
    std::string file;
    std::uint8_t wrapKey[kDerivedKeySize];
    ASSERT_EQ(WrapFileKey(fileKey, Bytes("pw"), 2, kMinWorkFactor, stanza, wrapKey), AgeResult::kOk);
    ASSERT_EQ(WriteHeader(fileKey, StanzaText(stanza), file), AgeResult::kOk);
    const std::uint8_t payloadNonce[kPayloadNonceSize] = {9};
    std::uint8_t payloadKey[kDerivedKeySize];
    ASSERT_TRUE(DerivePayloadKey(fileKey, payloadNonce, payloadKey));
    file.append(reinterpret_cast<const char*>(payloadNonce), sizeof payloadNonce);
    ChaChaPoly aead;
    auto seal = [&](const std::string& chunk, std::uint64_t counter, bool last) {
        std::uint8_t nonce[kAeadNonceSize];
        ChunkNonce(counter, last, nonce);
        std::string sealed(chunk.size() + kAeadTagSize, '\0');
        EXPECT_TRUE(aead.Seal(
            payloadKey, nonce, Bytes(chunk), chunk.size(), reinterpret_cast<std::uint8_t*>(sealed.data())));
        return sealed;
    };
    const std::string first(kChunkSize, 'a');
    EXPECT_EQ(DecryptAgeFile(file + seal(first, 0, true), "pw").result, AgeResult::kOk);
    EXPECT_EQ(DecryptAgeFile(file + seal(first, 0, false) + seal("", 1, true), "pw").result,
        AgeResult::kEmptyLastChunk);
    EXPECT_EQ(DecryptAgeFile(file + seal("", 0, true), "pw").result, AgeResult::kOk);
}

} // namespace
