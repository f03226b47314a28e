// The X25519 recipient stanza: the file key wrapped under a key derived from
// a fresh ephemeral share's Diffie-Hellman secret with the recipient.
#pragma once

#include <cstdint>
#include <string>

#include "age_header.h"
#include "age_keys.h"
#include "age_result.h"
#include "age_sizes.h"

constexpr char kX25519StanzaType[] = "X25519";

struct X25519Stanza {
    std::uint8_t share[kX25519KeySize] = {};
    std::uint8_t wrappedFileKey[kWrappedFileKeySize] = {};
};

// Fills stanza with a fresh ephemeral share and fileKey wrapped for
// recipient. kPrimitiveFailed also for a recipient of low order, whose
// shared secret would be zero.
AgeResult WrapFileKeyFor(
    const std::uint8_t fileKey[kFileKeySize], const X25519Recipient& recipient, X25519Stanza& stanza);

// kOk with fileKey, kNoMatchingIdentity when the stanza is not for identity
// (or damaged: the tag cannot tell), kMalformedHeader when the share is of
// low order.
AgeResult UnwrapFileKeyWith(
    const X25519Stanza& stanza, const X25519Identity& identity, std::uint8_t fileKey[kFileKeySize]);

// A stanza of type X25519: exactly one share of 32 bytes, a body of one
// wrapped key, both in canonical base64; kMalformedHeader otherwise.
AgeResult ParseX25519Stanza(const AgeStanza& read, X25519Stanza& stanza);

// "-> X25519 SHARE\nBODY\n".
std::string StanzaText(const X25519Stanza& stanza);
