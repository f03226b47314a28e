// The scrypt recipient stanza: the file key wrapped under a key that scrypt
// derives from the passphrase and a fresh salt.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "age_header.h"
#include "age_result.h"
#include "age_sizes.h"

constexpr char kScryptStanzaType[] = "scrypt";

struct ScryptStanza {
    std::uint8_t salt[kScryptSaltSize] = {};
    int workFactor = kDefaultWorkFactor;
    std::uint8_t wrappedFileKey[kWrappedFileKeySize] = {};
};

// Fills stanza with a fresh salt and fileKey wrapped for passphrase, and
// wrapKey with the key that wraps it (the caller's to wipe), so that the file
// can be read back without scrypt again.
AgeResult WrapFileKey(const std::uint8_t fileKey[kFileKeySize], const std::uint8_t* passphrase,
    std::size_t passphraseSize, int workFactor, ScryptStanza& stanza, std::uint8_t wrapKey[kDerivedKeySize]);

// kWrongPassphrase when the wrapped key does not open (the tag cannot tell
// a wrong passphrase from a damaged stanza).
AgeResult UnwrapFileKey(const ScryptStanza& stanza, const std::uint8_t* passphrase,
    std::size_t passphraseSize, std::uint8_t fileKey[kFileKeySize]);

// The same with the key scrypt derived: kWrongPassphrase when it does not
// open the wrapped key.
AgeResult OpenWrappedFileKey(const ScryptStanza& stanza, const std::uint8_t wrapKey[kDerivedKeySize],
    std::uint8_t fileKey[kFileKeySize]);

// A stanza of type scrypt: exactly a salt and a work factor in decimal
// without leading zeros, and a body of one wrapped key. kWorkFactorTooLarge
// above kMaxWorkFactor, kMalformedHeader for any other fault.
AgeResult ParseScryptStanza(const AgeStanza& read, ScryptStanza& stanza);

// "-> scrypt SALT N\nBODY\n".
std::string StanzaText(const ScryptStanza& stanza);
