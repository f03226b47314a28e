// File decryption at the speed of reading and writing the file: reads of
// kBlockChunks chunks, and while one block is decrypted, the one before it
// goes to the sink and the one after it is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "cipher_calls.h"
#include "file_endpoints.h"
#include "sink.h"
#include "source.h"

// 2 MB: files smaller than that make exactly the calls of a read per chunk;
// larger ones give each call enough to share among the processors.
constexpr std::size_t kBlockChunks = 2000;
constexpr std::size_t kBlockBytes = kBlockChunks * kReadChunk;

// The two blocks in turn. They hold plaintext once decrypted, so they are
// wiped, as far as reads filled them, when the decryption ends and again
// before they are given back.
class DecryptionBlocks {
public:
    DecryptionBlocks();
    ~DecryptionBlocks();
    DecryptionBlocks(const DecryptionBlocks&) = delete;
    DecryptionBlocks& operator=(const DecryptionBlocks&) = delete;

    // False when the memory could not be had.
    bool Allocated() const { return bytes_ != nullptr; }
    std::uint8_t* Block(unsigned which) { return bytes_.get() + which * kBlockBytes; }
    // Reads up to kBlockBytes from source into the block, as Source::Read.
    bool Read(Source& source, unsigned which, std::size_t& size, bool& last);
    void Wipe();

private:
    std::unique_ptr<std::uint8_t[]> bytes_;
    std::size_t filled_[2] = {0, 0};
};

// Decrypts the file as a read of one chunk at a time would: the chunks of a
// block are decrypted in one call that is not final (which the provider may
// spread over threads), on a thread of the call's own, joined before this
// returns, all but the last chunk in the block where the file ends, which
// goes alone, final. A file of less than a block goes chunk by chunk. The sink receives the same chunks in
// the same order, on the calling thread, and a failure comes with the same message after the same chunks. The
// blocks are wiped when it returns.
bool DecryptByBlock(KeyHandle key, Source& source, Sink& sink, DecryptionBlocks& blocks);
