// The eight operations as rows of direction, source kind and destination
// kind: the exports run them, and so do hosts built with the library's own
// sources.
#pragma once

#include "call_frame.h"

constexpr Operation kEncryptFile {Direction::Encrypt, Endpoint::File, Endpoint::File};
constexpr Operation kDecryptFile {Direction::Decrypt, Endpoint::File, Endpoint::File};
constexpr Operation kEncryptText {Direction::Encrypt, Endpoint::Text, Endpoint::Text};
constexpr Operation kDecryptText {Direction::Decrypt, Endpoint::Text, Endpoint::Text};
constexpr Operation kEncryptFileText {Direction::Encrypt, Endpoint::File, Endpoint::Text};
constexpr Operation kDecryptFileText {Direction::Decrypt, Endpoint::File, Endpoint::Text};
constexpr Operation kEncryptTextFile {Direction::Encrypt, Endpoint::Text, Endpoint::File};
constexpr Operation kDecryptTextFile {Direction::Decrypt, Endpoint::Text, Endpoint::File};
