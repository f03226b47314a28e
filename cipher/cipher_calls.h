// One encryption or decryption call on the bytes in dataBuffer, reporting a
// failure with the platform's code and the byte count the call left.
#pragma once

#include "crypto_api.h"

// The cipher's block: every ciphertext is whole blocks.
constexpr ByteCount kCipherBlock = 8;

enum class Direction { Encrypt, Decrypt };

// Runs the key over the count bytes at the start of dataBuffer, in place;
// count becomes the number of bytes the call returned.
bool RunCipher(Direction direction, KeyHandle key, bool final, ByteCount& count);
