// Bech32 (BIP 173) as age writes its keys: the checksum of BIP 173 and its
// alphabet, one case throughout, without BIP 173's limit of 90 characters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Decodes text into its human-readable part, in lower case, and exactly size
// bytes of data. False when text is of mixed case, has no separator, a
// character outside the alphabet, a wrong checksum, another length of data
// or padding bits set; bytes may then hold part of the data and is the
// caller's to wipe.
bool DecodeBech32(const std::string& text, std::string& prefix, std::uint8_t* bytes, std::size_t size);
