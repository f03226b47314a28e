// The first bytes of INPUT, read before its kind is known and kept, so that
// whichever reading follows (age or the old cipher) gets every byte, from a
// file, a pipe or standard input alike.
#pragma once

#include <cstdint>

#include "ciphertext_layout.h"
#include "input_file.h"
#include "secret_buffer.h"

class InputStart {
public:
    // Reads up to kAgeStartBytes of input; reports and returns false when
    // reading fails.
    bool Read(InputFile& input);

    const SecretBuffer& Bytes() const { return bytes_; }
    // Whether INPUT ended with them.
    bool Ended() const { return ended_; }
    bool BeginsAsAgeFile() const;
    // Whether it begins with the age armour's first line.
    bool BeginsAsArmour() const;

private:
    SecretBuffer bytes_;
    bool ended_ = false;
};
