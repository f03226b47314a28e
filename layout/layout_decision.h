// Decryption of raw ciphertext bytes in the layout they have, or in the one
// the person names. The decision is never a guess where the bytes and the
// password can settle it:
//   - a zero byte means the stream form, which is read as it comes;
//   - bytes without one are held whole and read as the piece form. The
//     piece encoding is deterministic (zero IV, the same key, the preferred
//     cuts, the fewest markers), so the text read is proven to be the file's
//     when encoding it again under the same password gives back every byte
//     of the file: then it is the piece form. A stream ciphertext read as
//     pieces fails that proof, its windows holding text where the encoder
//     would not have cut, unless its plaintext holds a valid padding at the
//     end of every window just where the encoder cuts (eight 0x08 bytes at
//     offsets 48 to 55, say: once in 2^64 per window for random bytes). The
//     stream reading opens nearly every piece-form text too, so the proof
//     wins over it;
//   - not proven, the stream reading is taken where it opens (as every
//     stream file was read before the layout was ever decided), and the
//     piece reading where only it opens;
//   - up to one 56-byte window the two layouts are the same message: when
//     the proof holds and the two readings still differ (the plaintext
//     begins with marker bytes, which the piece form drops), nothing tells
//     them apart and nothing is written: the person names the form.
// Neither layout has an integrity check: a wrong password passes a
// message's padding check about one time in 256, and the decision keeps
// those odds.
#pragma once

#include <cstddef>
#include <string>

#include "ciphertext_layout.h"
#include "secret_buffer.h"
#include "sink.h"
#include "source.h"

// The layout to read in: found from the bytes, or named by the person.
enum class LayoutChoice { kFound, kStream, kPiece };

struct LayoutDecision {
    bool opened = false;
    // The layout decrypted in: kStream, kPiece, kEitherForm (one message
    // that reads the same in both); kAgeFile or kNotOurs, nothing decrypted.
    CiphertextLayout form = CiphertextLayout::kNotOurs;
    // Both readings hold and differ; nothing was written.
    bool undecided = false;
    std::size_t pieces = 0; // the piece form: how many
    std::string reason; // kNotOurs: why not
    std::string libraryMessage; // the library's words on the failure
};

// Decrypts ciphertext with password into plaintext. Plaintext gets bytes only once a reading is chosen,
// except in the stream form, whose bytes pass as they come. A read or write failure is the source's and the
// sink's to tell; it comes back as not opened.
LayoutDecision DecryptInLayout(
    Source& ciphertext, LayoutChoice choice, const SecretBuffer& password, Sink& plaintext);
