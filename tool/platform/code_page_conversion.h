// UTF-8 turned into the bytes of another encoding, as a host of that code page
// would hold the same characters: through iconv on Linux, through the
// system's code pages on Windows.
#pragma once

#include "secret_buffer.h"

// The encoding a password is given to the library in when
// --password-encoding is not given: on Windows the system's ANSI code page,
// in which every legacy host there passed its passwords; null on Linux,
// where passwords are UTF-8 and go as given.
const char* DefaultPasswordEncoding();

// Who knows the encodings, for the message about a name it does not know.
extern const char* const kEncodingsKnownBy;

// Whether encoding is one the conversion knows.
bool EncodingKnown(const char* encoding);

// utf8 in encoding. False when encoding is unknown, utf8 is not UTF-8, or it
// holds a character that encoding lacks.
bool ConvertFromUtf8(const char* encoding, const SecretBuffer& utf8, SecretBuffer& converted);
