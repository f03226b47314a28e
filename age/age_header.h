// The header of an age file for a passphrase: the version line, one scrypt
// stanza and the MAC line, whose HMAC-SHA-256 covers everything before it up
// to and including "---", under a key derived from the file key.
#pragma once

#include <cstdint>
#include <string>

#include "age_input_buffer.h"
#include "age_result.h"
#include "scrypt_stanza.h"

// The whole header text for stanza, ending with its line feed.
AgeResult WriteHeader(
    const std::uint8_t fileKey[kFileKeySize], const ScryptStanza& stanza, std::string& header);

struct ReadHeader {
    ScryptStanza stanza;
    std::string macCovers;
    std::uint8_t mac[kMacSize] = {};
};

// Reads and checks the header's form, leaving the input at the payload.
// Refuses any header but one of a single scrypt stanza, and work factors
// above kMaxWorkFactor, before any key is derived.
AgeResult ReadHeaderFrom(AgeInputBuffer& input, ReadHeader& header);

// kHeaderMacMismatch unless the MAC is the one fileKey gives.
AgeResult CheckHeaderMac(const ReadHeader& header, const std::uint8_t fileKey[kFileKeySize]);
