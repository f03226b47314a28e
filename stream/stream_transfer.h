// The file-source operations: the whole file runs through the key as one
// message, in chunks of kReadChunk bytes, the call that carries the last
// bytes marked final. The sink receives each chunk as its call returned it.
#pragma once

#include "cipher_calls.h"
#include "sink.h"
#include "source.h"

// Encryption goes chunk by chunk (each block waits for the one before, so
// nothing would run beside it); decryption by block (block_decryption.h),
// or chunk by chunk where its blocks cannot be had.
bool StreamTransfer(Direction direction, KeyHandle key, Source& source, Sink& sink);

// One read and one cipher call per chunk.
bool TransferByChunk(Direction direction, KeyHandle key, Source& source, Sink& sink);
