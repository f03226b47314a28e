// The header of an age file: the version line, the recipient stanzas and the
// MAC line, whose HMAC-SHA-256 covers everything before it up to and
// including "---", under a key derived from the file key.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "age_input_buffer.h"
#include "age_result.h"
#include "age_sizes.h"

// The whole header text around stanzas (each stanza's text, as the stanza
// types write them), ending with its line feed.
AgeResult WriteHeader(
    const std::uint8_t fileKey[kFileKeySize], const std::string& stanzas, std::string& header);

// A stanza as read: its arguments, the first naming its type, and its body
// as the base64 of its lines joined; each type decodes its own.
struct AgeStanza {
    std::vector<std::string> arguments;
    std::string body;
};

struct ReadHeader {
    std::vector<AgeStanza> stanzas;
    std::string macCovers;
    std::uint8_t mac[kMacSize] = {};
};

// Reads and checks the header's form (at least one stanza, each of the
// stanza grammar), leaving the input at the payload. What the stanzas say is
// for the file key's source to judge.
AgeResult ReadHeaderFrom(AgeInputBuffer& input, ReadHeader& header);

// kHeaderMacMismatch unless the MAC is the one fileKey gives.
AgeResult CheckHeaderMac(const ReadHeader& header, const std::uint8_t fileKey[kFileKeySize]);
