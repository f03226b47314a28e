// MD5 message digest (RFC 1321).
#pragma once

#include <cstddef>
#include <cstdint>

constexpr std::size_t kMd5DigestSize = 16;

struct Md5State {
    std::uint32_t chain[4];
    std::uint64_t totalBytes;
    std::uint8_t pending[64];
};

void Md5Start(Md5State& state);
void Md5Update(Md5State& state, const std::uint8_t* data, std::size_t size);
// Leaves the digest and wipes the state.
void Md5Finish(Md5State& state, std::uint8_t digest[kMd5DigestSize]);
