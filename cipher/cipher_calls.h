// One encryption or decryption call on a chunk's bytes, in place, reporting
// a failure with the platform's code and the byte count the call left.
#pragma once

#include <cstdint>

#include <cstddef>

#include "cipher_block.h"
#include "crypto_api.h"
#include "operation.h"
#include "working_buffers.h"

// Runs the key over the count bytes at the start of chunk, in place; count
// becomes the number of bytes the call returned.
bool RunCipher(Direction direction, KeyHandle key, bool final, ChunkBuffer& chunk, ByteCount& count);

// The decryption RunCipher makes, on the count bytes at data: a decryption
// gives back no more bytes than it was given, so any bytes will do.
bool DecryptChunk(KeyHandle key, bool final, std::uint8_t* data, ByteCount& count);

// A decryption call that is not final on the count bytes at data, in place,
// for chunks of a message that goes on after them; a call that gives back
// fewer bytes than it was given fails. It sets no message, so
// that it may run on another thread than the call's: on failure code is the
// platform's, for ReportDecryptFailure on the call's thread.
bool DecryptNotFinal(KeyHandle key, std::uint8_t* data, ByteCount& count, ErrorCode& code);
void ReportDecryptFailure(ErrorCode code, ByteCount count);

// EncryptFinalMessages and DecryptFinalMessages (final_messages.h), each
// failure reported as RunCipher reports it, for the message that failed.
// Decrypting, a message that is empty or of no whole blocks is refused as
// RunCipher refuses it, before the provider sees it.
bool EncryptMessages(
    KeyHandle key, std::uint8_t* const* messages, ByteCount* counts, std::size_t count, std::size_t& done);
bool DecryptMessages(
    KeyHandle key, std::uint8_t* data, ByteCount* counts, std::size_t count, std::size_t& done);
