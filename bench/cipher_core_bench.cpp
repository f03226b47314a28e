// The cipher core on its own: CBC over one file chunk (1000 bytes) and over
// a text piece's 7-block window (and 32 KiB for the SIMD path's own rate), each decryption path, against
// OpenSSL's RC2-CBC on the same data with a reused context.
#include <benchmark/benchmark.h>

#include <cstring>

#include "cbc.h"
#include "cbc_decrypt_paths.h"
#include "cbc_encrypt_messages_paths.h"
#include "md5.h"
#include "openssl_rc2.h"
#include "rc2.h"

namespace {

constexpr std::size_t kChunkBytes = 1000;
constexpr std::size_t kWindowBytes = 56;
// Long enough that per-call set-up no longer shows.
constexpr std::size_t kLongBytes = 32 * 1024;

struct CoreFixture {
    CoreFixture()
    {
        openssl.DeriveKey("benchmark password", key);
        Rc2ExpandKey(schedule, key, sizeof key, 40);
        for (std::size_t i = 0; i < sizeof data; ++i) data[i] = std::uint8_t(i * 131 + 7);
    }
    OpenSslRc2 openssl;
    std::uint8_t key[16];
    Rc2Schedule schedule;
    std::uint8_t data[kLongBytes];
};

CoreFixture& Core()
{
    static CoreFixture fixture;
    return fixture;
}

void CbcEncryptChunk(benchmark::State& state)
{
    CoreFixture& core = Core();
    const std::size_t bytes = std::size_t(state.range(0));
    CbcChain chain {};
    for (auto _ : state) {
        CbcEncrypt(core.schedule, chain, core.data, bytes / kCipherBlock);
        benchmark::DoNotOptimize(core.data);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * bytes));
}
BENCHMARK(CbcEncryptChunk)->Arg(kChunkBytes)->Arg(kWindowBytes);

// Text pieces: count messages of 7 blocks each, every encryption path.
void CbcEncryptMessages(benchmark::State& state, CbcEncryptMessagesPath (*getPath)())
{
    CoreFixture& core = Core();
    const CbcEncryptMessagesPath encrypt = getPath();
    if (encrypt == nullptr) {
        state.SkipWithError("the processor cannot run this path");
        return;
    }
    const std::size_t count = std::size_t(state.range(0));
    constexpr std::size_t kPieceBlocks = kWindowBytes / kCipherBlock;
    std::uint8_t* messages[128];
    std::size_t blocks[128];
    for (std::size_t i = 0; i < count; ++i) {
        messages[i] = core.data + i * kWindowBytes;
        blocks[i] = kPieceBlocks;
    }
    for (auto _ : state) {
        encrypt(core.schedule, messages, blocks, count);
        benchmark::DoNotOptimize(core.data);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * count * kWindowBytes));
}
BENCHMARK_CAPTURE(CbcEncryptMessages, one_by_one, CbcEncryptMessagesOneByOnePath)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Arg(128);
BENCHMARK_CAPTURE(CbcEncryptMessages, avx2_lanes, CbcEncryptMessagesAvx2LanesPath)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Arg(128);
BENCHMARK_CAPTURE(CbcEncryptMessages, avx512_lanes, CbcEncryptMessagesAvx512LanesPath)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Arg(128);

void CbcDecryptChunk(benchmark::State& state, CbcDecryptPath (*getPath)())
{
    CoreFixture& core = Core();
    const CbcDecryptPath decrypt = getPath();
    if (decrypt == nullptr) {
        state.SkipWithError("the processor cannot run this path");
        return;
    }
    const std::size_t bytes = std::size_t(state.range(0));
    CbcChain chain {};
    for (auto _ : state) {
        decrypt(core.schedule, chain, core.data, bytes / kCipherBlock);
        benchmark::DoNotOptimize(core.data);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * bytes));
}
BENCHMARK_CAPTURE(CbcDecryptChunk, two_blocks, CbcDecryptTwoBlocksPath)
    ->Arg(kChunkBytes)
    ->Arg(kWindowBytes)
    ->Arg(16)
    ->Arg(32);
BENCHMARK_CAPTURE(CbcDecryptChunk, simd_lanes, CbcDecryptSimdLanesPath)
    ->Arg(kChunkBytes)
    ->Arg(kWindowBytes)
    ->Arg(16)
    ->Arg(32)
    ->Arg(kLongBytes);
BENCHMARK_CAPTURE(CbcDecryptChunk, avx512_lanes, CbcDecryptAvx512LanesPath)
    ->Arg(kChunkBytes)
    ->Arg(kWindowBytes)
    ->Arg(16)
    ->Arg(32)
    ->Arg(kLongBytes);

// The two parts of a key's set-up, each a chain of dependent steps.
void Md5OfPassword(benchmark::State& state)
{
    const std::uint8_t password[] = "benchmark password";
    std::uint8_t digest[kMd5DigestSize];
    for (auto _ : state) {
        Md5State md5;
        Md5Start(md5);
        Md5Update(md5, password, sizeof password - 1);
        Md5Finish(md5, digest);
        benchmark::DoNotOptimize(digest);
    }
}
BENCHMARK(Md5OfPassword);

void Rc2KeyExpansion(benchmark::State& state)
{
    CoreFixture& core = Core();
    Rc2Schedule schedule;
    for (auto _ : state) {
        Rc2ExpandKey(schedule, core.key, sizeof core.key, 40);
        benchmark::DoNotOptimize(schedule);
    }
}
BENCHMARK(Rc2KeyExpansion);

// A stream of chunks through one context, without padding, as a file is.
void OpenSslChunk(benchmark::State& state, bool encrypt)
{
    CoreFixture& core = Core();
    const int bytes = int(state.range(0));
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    core.openssl.Start(context, core.key, encrypt);
    EVP_CIPHER_CTX_set_padding(context, 0);
    std::uint8_t out[kChunkBytes];
    for (auto _ : state) {
        int produced = 0;
        EVP_CipherUpdate(context, out, &produced, core.data, bytes);
        benchmark::DoNotOptimize(out);
    }
    EVP_CIPHER_CTX_free(context);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * bytes);
}
BENCHMARK_CAPTURE(OpenSslChunk, encrypt, true)->Arg(kChunkBytes);
BENCHMARK_CAPTURE(OpenSslChunk, decrypt, false)->Arg(kChunkBytes);

} // namespace
