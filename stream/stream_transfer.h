// The file-source operations: the whole file runs through the key as one
// message, in reads of kReadChunk bytes, the call that carries the last bytes
// marked final.
#pragma once

#include <cstdio>

#include "cipher_calls.h"
#include "sink.h"

bool StreamTransfer(Direction direction, KeyHandle key, std::FILE* source, Sink& sink);
