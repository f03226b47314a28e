// The scrypt recipient stanza: the file key wrapped under a key that scrypt
// derives from the passphrase and a fresh salt.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "age_result.h"
#include "age_sizes.h"

struct ScryptStanza {
    std::uint8_t salt[kScryptSaltSize] = {};
    int workFactor = kDefaultWorkFactor;
    std::uint8_t wrappedFileKey[kWrappedFileKeySize] = {};
};

// Fills stanza with a fresh salt and fileKey wrapped for passphrase.
AgeResult WrapFileKey(const std::uint8_t fileKey[kFileKeySize], const std::uint8_t* passphrase,
    std::size_t passphraseSize, int workFactor, ScryptStanza& stanza);

// kWrongPassphrase when the wrapped key does not open (the tag cannot tell
// a wrong passphrase from a damaged stanza).
AgeResult UnwrapFileKey(const ScryptStanza& stanza, const std::uint8_t* passphrase,
    std::size_t passphraseSize, std::uint8_t fileKey[kFileKeySize]);

// "-> scrypt SALT N\nBODY\n".
std::string StanzaText(const ScryptStanza& stanza);
