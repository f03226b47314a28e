// age's native keys: an X25519 recipient ("age1...") to write a file to, and
// the identity that reads it ("AGE-SECRET-KEY-1..."), and the files that
// list them, one a line, with blank lines and '#' comments between.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "age_sizes.h"

struct X25519Recipient {
    std::uint8_t point[kX25519KeySize] = {};
};

// Wipes its secret wherever a copy of it ends.
struct X25519Identity {
    X25519Identity() = default;
    X25519Identity(const X25519Identity&) = default;
    X25519Identity& operator=(const X25519Identity&) = default;
    ~X25519Identity();
    std::uint8_t secret[kX25519KeySize] = {};
};

// False unless text is the whole Bech32 encoding of a recipient, in lower
// case.
bool ParseRecipient(const std::string& text, X25519Recipient& recipient);
// False unless text is the whole Bech32 encoding of an identity, in upper
// case.
bool ParseIdentity(const std::string& text, X25519Identity& identity);

// Appends the keys of a file's text. False at the first line that is neither
// blank, a comment nor a key, with badLine its number from 1, or when the
// text holds no key (badLine 0).
bool ParseRecipientLines(
    const std::string& text, std::vector<X25519Recipient>& recipients, std::size_t& badLine);
bool ParseIdentityLines(
    const std::string& text, std::vector<X25519Identity>& identities, std::size_t& badLine);
