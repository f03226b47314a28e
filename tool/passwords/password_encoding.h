// The library hashes the password's bytes as it is handed them, and a
// Windows host hands them in its code page: "Müller" is 4d fc 6c 6c 65 72 in
// cp1252, 4d 81 6c 6c 65 72 in cp850, and 4d c3 bc 6c 6c 65 72 as typed on a
// UTF-8 terminal. The tool takes every password as UTF-8 and, asked to,
// converts it into the bytes such a host would have passed. On Windows it does
// so unasked, into the system's ANSI code page, as every legacy host there
// passed its passwords.
#pragma once

#include "password_source.h"
#include "secret_buffer.h"

// Whether iconv converts UTF-8 into encoding.
bool PasswordEncodingKnown(const char* encoding);

// password, UTF-8, as encoding's bytes. Reports and returns false when it is
// not UTF-8, holds a character that encoding lacks, or would hold a zero byte.
bool EncodePassword(const char* encoding, const SecretBuffer& password, SecretBuffer& encoded);

// Whether every byte is ASCII, which reads the same in every code page here.
bool IsAscii(const SecretBuffer& password);

// Whether the bytes are UTF-8, as a terminal of today sends what is typed.
bool IsUtf8(const SecretBuffer& password);

// ObtainPassword, then EncodePassword into encoding or, when that is null,
// into DefaultPasswordEncoding() unless that is null too, then
// TakesPasswordLength on the bytes the library is given. asGiven, unless
// null, receives the password as it was given, before its encoding.
bool ObtainPasswordIn(const char* encoding, const PasswordSource& source, bool encrypting, bool allowEmpty,
    SecretBuffer& password, SecretBuffer* asGiven = nullptr);

// After password, the bytes the library was given, did not open a file:
// when it is not ASCII, the line that says that its bytes depend on the
// encoding, which check tries and --password-encoding chooses.
void SuggestOtherEncodings(const SecretBuffer& password);
