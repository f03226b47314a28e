// The text operations through the exports against OpenSSL doing the same
// work one message at a time with a reused context, and one small call with
// its key set-up against OpenSSL's MD5, new context and encryption.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "corvanel_encrypt.h"
#include "openssl_low_level.h"
#include "openssl_rc2.h"

namespace {

constexpr const char* kPassword = "benchmark password";
// 1 MiB is 21845 full pieces of 48 bytes and a last one of 16, so the piece loops also meet a
// short piece.
constexpr std::size_t kTextBytes = 1 << 20;
constexpr std::size_t kPlainPiece = 48;
// A 48-byte piece pads to 56 bytes, and so does one with up to seven markers in front. Full pieces
// of ciphertext therefore start at multiples of 56, which lets decryption cut its windows without
// any lengths stored.
constexpr std::size_t kCipherPiece = 56;
// The longest message that still pads to 56 bytes, as 56 would take 64. It leaves a full piece
// room for 55 - 48 = 7 markers.
constexpr std::size_t kMostPlainBytes = 55;
// Decryption drops leading bytes of this value, so a piece of text must not begin with one.
constexpr std::uint8_t kMarker = 0xA7;

// Ends the whole run with status 2, so after a failed check no later benchmark reports a figure.
void Require(bool condition, const char* what)
{
    if (condition) return;
    std::fprintf(stderr, "benchmark set-up: %s\n", what);
    std::exit(2);
}

// Words of lowercase letters: no marker, no zero byte.
std::string MakeText(std::size_t size)
{
    // The standard fixes mt19937's sequence, so the fixed seed gives the same text on every run.
    // With the password fixed too, a text that once passes the check in EncryptPiecesWith keeps
    // passing.
    std::mt19937 generator(48);
    std::string text(size, ' ');
    for (char& c : text)
        if (generator() % 6 != 0) c = char('a' + generator() % 26);
    // Written without a test, so size must be at least 1.
    text[0] = 'T';
    return text;
}

// The inputs and key state the benchmarks share: one text, its ciphertext from cEncryptText, and
// the same password set up for both OpenSSL interfaces. The contexts carry chaining state that
// each message changes, so two threads must not use one fixture at once.
struct TextFixture {
    TextFixture()
        : plain(MakeText(kTextBytes))
        , cipher(CORVANEL_ENCRYPT_TEXT_CAPACITY(kTextBytes), '\0')
        , back(kTextBytes + 1, '\0')
    {
        Require(cEncryptText(plain.c_str(), cipher.data(), kPassword, 0, 0) == 0, "cEncryptText");
        // The ciphertext has no zero byte, so strlen finds its end. The comparisons below need
        // cipher.size() to be the exact length, not the capacity.
        cipher.resize(std::strlen(cipher.c_str()));
        openssl.DeriveKey(kPassword, key);
        encryptContext = EVP_CIPHER_CTX_new();
        decryptContext = EVP_CIPHER_CTX_new();
        // The key schedules are built once here, so the piece loops pay only for the IV reset in
        // Message.
        openssl.Start(encryptContext, key, true);
        openssl.Start(decryptContext, key, false);
        openssl_low_level::SetKey(kPassword, lowLevelKey);
    }
    // This body runs before the members are destroyed, so the contexts are freed while openssl
    // still holds the cipher and its providers.
    ~TextFixture()
    {
        EVP_CIPHER_CTX_free(encryptContext);
        EVP_CIPHER_CTX_free(decryptContext);
    }
    OpenSslRc2 openssl;
    std::uint8_t key[16];
    EVP_CIPHER_CTX* encryptContext;
    EVP_CIPHER_CTX* decryptContext;
    // Serves both directions, as RC2's key schedule is the same for encryption and decryption.
    RC2_KEY lowLevelKey;
    std::string plain;
    std::string cipher;
    // One byte longer than plain, for the terminating zero.
    std::string back;
};

TextFixture& Text()
{
    // Built on the first call, by whichever benchmark gets here first. Callers ask for it ahead of
    // their timed loop, which keeps the set-up out of the figures.
    static TextFixture fixture;
    return fixture;
}

// The piece codec's work done with OpenSSL: each 48-byte piece (the last
// one shorter) behind the fewest markers that leave no zero byte in its
// ciphertext, encrypt(message, size, out) giving each ciphertext's size.
// Texts that need the layout's other cuts are not covered; the first run
// checks that this one does not.
template <typename EncryptMessage>
std::size_t EncryptPiecesWith(const std::string& text, EncryptMessage encrypt, std::uint8_t* out)
{
    const auto* plain = reinterpret_cast<const std::uint8_t*>(text.data());
    std::size_t written = 0;
    std::uint8_t message[64];
    for (std::size_t offset = 0; offset < text.size(); offset += kPlainPiece) {
        const std::size_t textBytes = std::min(kPlainPiece, text.size() - offset);
        bool encoded = false;
        // Each try puts one more marker in front, which shifts the text and so changes the
        // ciphertext. A full piece has eight tries, with 0 to 7 markers; the last piece of 16
        // bytes has forty, with 0 to 39.
        for (std::size_t markers = 0; markers <= kMostPlainBytes - textBytes && !encoded; ++markers) {
            std::memset(message, kMarker, markers);
            std::memcpy(message + markers, plain + offset, textBytes);
            // A rejected try is overwritten by the next, since written moves on only after a
            // success. If ciphertext bytes are evenly spread, 56 of them hold no zero with a
            // chance of (255/256)^56, about 0.8, so roughly one full piece in five needs a second
            // try.
            const std::size_t size = encrypt(message, markers + textBytes, out + written);
            encoded = std::memchr(out + written, 0, size) == nullptr;
            if (encoded) written += size;
        }
        Require(encoded, "a piece needs another cut: pick another text");
    }
    return written;
}

std::size_t OpenSslEncryptPieces(TextFixture& text, std::uint8_t* out)
{
    return EncryptPiecesWith(
        text.plain,
        [&text](const std::uint8_t* message, std::size_t size, std::uint8_t* to) {
            return std::size_t(OpenSslRc2::Message(text.encryptContext, message, int(size), to));
        },
        out);
}

std::size_t LowLevelEncryptPieces(TextFixture& text, std::uint8_t* out)
{
    return EncryptPiecesWith(
        text.plain,
        [&text](const std::uint8_t* message, std::size_t size, std::uint8_t* to) {
            return openssl_low_level::EncryptMessage(text.lowLevelKey, message, size, to);
        },
        out);
}

// One message per 48-byte piece, nothing else.
void OpenSslEncryptMessages(TextFixture& text, std::uint8_t* out)
{
    const auto* plain = reinterpret_cast<const std::uint8_t*>(text.plain.data());
    for (std::size_t offset = 0; offset < text.plain.size(); offset += kPlainPiece) {
        const std::size_t textBytes = std::min(kPlainPiece, text.plain.size() - offset);
        // Each message replaces the one before at the start of out. With no zero check and no
        // second try, the gap between this and OpenSslEncryptPieces shows what the markers cost.
        OpenSslRc2::Message(text.encryptContext, plain + offset, int(textBytes), out);
    }
}

// Each 56-byte window decrypted, its markers dropped, appended to the text;
// decrypt(window, size, out) gives the plain size.
template <typename DecryptMessage>
std::size_t DecryptPiecesWith(const std::string& text, DecryptMessage decrypt, std::uint8_t* out)
{
    const auto* cipher = reinterpret_cast<const std::uint8_t*>(text.data());
    // Decryption goes through this buffer because the markers must be dropped before the text is
    // appended. It also needs more room than the text: the low-level call writes the padding as
    // well, and EVP may ask for a block beyond the 56-byte window.
    std::uint8_t piece[64];
    std::size_t length = 0;
    for (std::size_t offset = 0; offset < text.size(); offset += kCipherPiece) {
        const std::size_t window = std::min(kCipherPiece, text.size() - offset);
        const long size = decrypt(cipher + offset, window, piece);
        // Checked before the casts below, where -1 would turn into a huge unsigned length.
        Require(size >= 0, "a window does not decrypt");
        std::size_t markers = 0;
        while (markers < std::size_t(size) && piece[markers] == kMarker) ++markers;
        // A 56-byte window with two markers decrypts to 50 bytes, of which the last 48 are text.
        std::memcpy(out + length, piece + markers, std::size_t(size) - markers);
        length += std::size_t(size) - markers;
    }
    return length;
}

std::size_t OpenSslDecryptPieces(TextFixture& text, std::uint8_t* out)
{
    return DecryptPiecesWith(
        text.cipher,
        [&text](const std::uint8_t* window, std::size_t size, std::uint8_t* to) {
            // Message's -1 stays negative as a long, so the check in DecryptPiecesWith sees it.
            return long(OpenSslRc2::Message(text.decryptContext, window, int(size), to));
        },
        out);
}

std::size_t LowLevelDecryptPieces(TextFixture& text, std::uint8_t* out)
{
    return DecryptPiecesWith(
        text.cipher,
        [&text](const std::uint8_t* window, std::size_t size, std::uint8_t* to) {
            return openssl_low_level::DecryptMessage(text.lowLevelKey, window, size, to);
        },
        out);
}

void EncryptText1MiB(benchmark::State& state)
{
    TextFixture& text = Text();
    std::vector<char> out(text.cipher.size() + 64);
    for (auto _ : state) {
        out[0] = 0;
        cEncryptText(text.plain.c_str(), out.data(), kPassword, 0, 0);
        benchmark::DoNotOptimize(out.data());
    }
    // Counts plain bytes, as the other 1 MiB benchmarks do, in both directions. The rates can then
    // be compared directly, although the ciphertext is about 56/48 of that size.
    state.SetBytesProcessed(std::int64_t(state.iterations() * kTextBytes));
}
BENCHMARK(EncryptText1MiB)->Unit(benchmark::kMillisecond);

void OpenSslEncryptPieces1MiB(benchmark::State& state)
{
    TextFixture& text = Text();
    std::vector<std::uint8_t> out(text.cipher.size() + 64);
    // Proves that both sides do the same work, byte for byte, before anything is timed. Google
    // Benchmark may call this function several times while it settles the number of iterations,
    // and the check runs again each time, outside the clock.
    Require(OpenSslEncryptPieces(text, out.data()) == text.cipher.size()
            && std::memcmp(out.data(), text.cipher.data(), text.cipher.size()) == 0,
        "OpenSSL's pieces differ from cEncryptText's");
    for (auto _ : state) benchmark::DoNotOptimize(OpenSslEncryptPieces(text, out.data()));
    state.SetBytesProcessed(std::int64_t(state.iterations() * kTextBytes));
}
BENCHMARK(OpenSslEncryptPieces1MiB)->Unit(benchmark::kMillisecond);

void LowLevelEncryptPieces1MiB(benchmark::State& state)
{
    TextFixture& text = Text();
    std::vector<std::uint8_t> out(text.cipher.size() + 64);
    Require(LowLevelEncryptPieces(text, out.data()) == text.cipher.size()
            && std::memcmp(out.data(), text.cipher.data(), text.cipher.size()) == 0,
        "OpenSSL's low-level pieces differ from cEncryptText's");
    for (auto _ : state) benchmark::DoNotOptimize(LowLevelEncryptPieces(text, out.data()));
    state.SetBytesProcessed(std::int64_t(state.iterations() * kTextBytes));
}
BENCHMARK(LowLevelEncryptPieces1MiB)->Unit(benchmark::kMillisecond);

void OpenSslEncryptMessages1MiB(benchmark::State& state)
{
    TextFixture& text = Text();
    // Enough for one message at a time: 48 bytes pad to 56.
    std::uint8_t out[64];
    for (auto _ : state) {
        OpenSslEncryptMessages(text, out);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * kTextBytes));
}
BENCHMARK(OpenSslEncryptMessages1MiB)->Unit(benchmark::kMillisecond);

void DecryptText1MiB(benchmark::State& state)
{
    TextFixture& text = Text();
    for (auto _ : state) {
        // Emptied before each call, so the comparison after the loop judges the last pass and
        // cannot succeed on text left by an earlier one.
        text.back[0] = 0;
        cDecryptText(text.cipher.c_str(), text.back.data(), kPassword, 0, 0);
        benchmark::DoNotOptimize(text.back.data());
    }
    Require(std::strcmp(text.back.c_str(), text.plain.c_str()) == 0, "cDecryptText gave other text");
    state.SetBytesProcessed(std::int64_t(state.iterations() * kTextBytes));
}
BENCHMARK(DecryptText1MiB)->Unit(benchmark::kMillisecond);

void OpenSslDecryptPieces1MiB(benchmark::State& state)
{
    TextFixture& text = Text();
    // The ciphertext's size is enough for the text, as each window loses at least one byte of
    // padding.
    std::vector<std::uint8_t> out(text.cipher.size());
    Require(OpenSslDecryptPieces(text, out.data()) == text.plain.size()
            && std::memcmp(out.data(), text.plain.data(), text.plain.size()) == 0,
        "OpenSSL's decryption differs from the text");
    for (auto _ : state) benchmark::DoNotOptimize(OpenSslDecryptPieces(text, out.data()));
    state.SetBytesProcessed(std::int64_t(state.iterations() * kTextBytes));
}
BENCHMARK(OpenSslDecryptPieces1MiB)->Unit(benchmark::kMillisecond);

void LowLevelDecryptPieces1MiB(benchmark::State& state)
{
    TextFixture& text = Text();
    std::vector<std::uint8_t> out(text.cipher.size());
    Require(LowLevelDecryptPieces(text, out.data()) == text.plain.size()
            && std::memcmp(out.data(), text.plain.data(), text.plain.size()) == 0,
        "OpenSSL's low-level decryption differs from the text");
    for (auto _ : state) benchmark::DoNotOptimize(LowLevelDecryptPieces(text, out.data()));
    state.SetBytesProcessed(std::int64_t(state.iterations() * kTextBytes));
}
BENCHMARK(LowLevelDecryptPieces1MiB)->Unit(benchmark::kMillisecond);

constexpr const char* kSmallText = "Short message."; // 14 bytes

void SmallEncryptText(benchmark::State& state)
{
    char out[CORVANEL_ENCRYPT_TEXT_CAPACITY(14)];
    for (auto _ : state) {
        out[0] = 0;
        cEncryptText(kSmallText, out, kPassword, 0, 0);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(SmallEncryptText);

void OpenSslSmallEncrypt(benchmark::State& state)
{
    // Borrows the fixture's fetched algorithms, so the loop times key derivation, context and
    // encryption but no lookup.
    const OpenSslRc2& openssl = Text().openssl;
    // Made outside the loop, so that building the string is not timed.
    const std::string password = kPassword;
    std::uint8_t out[32];
    for (auto _ : state) {
        std::uint8_t key[16];
        openssl.DeriveKey(password, key);
        EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
        openssl.Start(context, key, true);
        // Start has just set the IV, so FreshMessage avoids the second reset that Message would
        // make. The text is encrypted once without markers, and the 14 bytes give 16.
        OpenSslRc2::FreshMessage(context, reinterpret_cast<const std::uint8_t*>(kSmallText), 14, out);
        EVP_CIPHER_CTX_free(context);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(OpenSslSmallEncrypt);

// The small call's work with OpenSSL's low-level calls: MD5, the key
// schedule, one piece, and for decryption its marker check.
void LowLevelSmallEncrypt(benchmark::State& state)
{
    const std::string password = kPassword;
    std::uint8_t out[32];
    for (auto _ : state) {
        RC2_KEY key;
        // Inside the loop on purpose: cEncryptText is given a password on every call, so the key
        // set-up belongs to the work compared.
        openssl_low_level::SetKey(password, key);
        std::size_t size = 0;
        for (std::size_t markers = 0; markers <= kMostPlainBytes - 14; ++markers) {
            std::uint8_t message[32];
            std::memset(message, kMarker, markers);
            std::memcpy(message + markers, kSmallText, 14);
            size = openssl_low_level::EncryptMessage(key, message, markers + 14, out);
            // Stops at the first ciphertext without a zero byte, the rule EncryptPiecesWith
            // follows. With no marker or one, the size is 16; with two, the message reaches 16
            // bytes and pads to 24.
            if (std::memchr(out, 0, size) == nullptr) break;
        }
        benchmark::DoNotOptimize(out);
        benchmark::DoNotOptimize(size);
    }
}
BENCHMARK(LowLevelSmallEncrypt);

std::string SmallCipherText()
{
    char out[CORVANEL_ENCRYPT_TEXT_CAPACITY(14)] = "";
    Require(cEncryptText(kSmallText, out, kPassword, 0, 0) == 0, "cEncryptText");
    // The conversion to std::string copies up to the first zero, which is the whole ciphertext
    // because none of its own bytes is zero.
    return out;
}

void SmallDecryptText(benchmark::State& state)
{
    const std::string cipher = SmallCipherText();
    // 24 bytes of ciphertext allow for up to nine markers before the 14 bytes of text, since 23
    // bytes pad to 24.
    char out[CORVANEL_DECRYPT_TEXT_CAPACITY(24)];
    for (auto _ : state) {
        out[0] = 0;
        cDecryptText(cipher.c_str(), out, kPassword, 0, 0);
        benchmark::DoNotOptimize(out);
    }
    // Looks at the last pass only, and after the loop, so the comparison costs no measured time.
    Require(std::strcmp(out, kSmallText) == 0, "cDecryptText gave another text");
}
BENCHMARK(SmallDecryptText);

void LowLevelSmallDecrypt(benchmark::State& state)
{
    const std::string password = kPassword;
    const std::string cipher = SmallCipherText();
    std::uint8_t out[32];
    for (auto _ : state) {
        RC2_KEY key;
        openssl_low_level::SetKey(password, key);
        const long size = openssl_low_level::DecryptMessage(
            key, reinterpret_cast<const std::uint8_t*>(cipher.data()), cipher.size(), out);
        std::size_t markers = 0;
        while (markers < std::size_t(size) && out[markers] == kMarker) ++markers;
        benchmark::DoNotOptimize(out);
        // Nothing else uses the count, so without this the compiler could drop the marker loop
        // from the timed work.
        benchmark::DoNotOptimize(markers);
    }
}
BENCHMARK(LowLevelSmallDecrypt);

// The same as most code writes it, naming the algorithms on every call,
// which makes OpenSSL look them up each time.
void OpenSslSmallEncryptNamingAlgorithms(benchmark::State& state)
{
    Text(); // loads the providers
    std::uint8_t out[32];
    const std::uint8_t iv[8] = {};
    for (auto _ : state) {
        std::uint8_t digest[EVP_MAX_MD_SIZE];
        unsigned digestSize = 0;
        EVP_Digest(kPassword, std::strlen(kPassword), digest, &digestSize, EVP_md5(), nullptr);
        std::uint8_t key[16] = {};
        std::memcpy(key, digest, 5);
        EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
        // The same order as in OpenSslRc2::Start: cipher first, then key length and effective
        // bits, and the key with its IV last. Only the source of the algorithms differs, so the
        // gap to OpenSslSmallEncrypt is mainly the price of looking them up.
        EVP_EncryptInit_ex(context, EVP_rc2_cbc(), nullptr, nullptr, nullptr);
        EVP_CIPHER_CTX_set_key_length(context, 16);
        EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_SET_RC2_KEY_BITS, 40, nullptr);
        EVP_EncryptInit_ex(context, nullptr, nullptr, key, iv);
        OpenSslRc2::FreshMessage(context, reinterpret_cast<const std::uint8_t*>(kSmallText), 14, out);
        EVP_CIPHER_CTX_free(context);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(OpenSslSmallEncryptNamingAlgorithms);

} // namespace
