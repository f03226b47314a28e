// Base64 as the age v1 format writes it: the standard alphabet (RFC 4648,
// section 4) without '=' padding, and canonical (section 3.5).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

std::string EncodeUnpaddedBase64(const std::uint8_t* bytes, std::size_t count);

// Decodes text into exactly size bytes. False when the text is not the
// canonical encoding of size bytes (padding, other characters, unused bits
// set, another length).
bool DecodeUnpaddedBase64(const std::string& text, std::uint8_t* bytes, std::size_t size);
