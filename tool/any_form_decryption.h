// Decryption of a ciphertext in the layout it has, told from its bytes and,
// where they leave it open, from the password:
//   - armour, named (--armor) or recognised, is taken off, and what it
//     carries is decided as raw bytes are (a stream, or a piece-form text
//     that encrypt-text wrote in hex or base64);
//   - a zero byte, or 56 bytes at most, is the stream form, decrypted as
//     cDecryptFile decrypts it: up to 56 bytes the two layouts are the same
//     one message, and a stream-form file gets back every byte it held;
//   - more, without a zero byte, is the piece form where every 56-byte piece
//     opens and none holds a zero byte, which a stream ciphertext passes only
//     where its plaintext has a padding at each piece's end (about one time
//     in 256 for each piece); otherwise the stream form.
// The bytes are read in order and once; only what is needed to decide is
// held in memory: up to a zero byte, or all of a file without one.
#pragma once

#include <cstddef>
#include <string>

#include "ciphertext_form.h"
#include "secret_buffer.h"
#include "sink.h"
#include "source.h"
#include "text_forms.h"

struct AnyFormResult {
    bool opened = false;
    // The layout it was decrypted in; kEitherForm: the one message both
    // layouts share, decrypted as the stream form.
    CiphertextKind form = CiphertextKind::kNotOurs;
    TextForm armour = TextForm::kRaw; // the armour taken off
    std::size_t pieces = 0; // the piece form: how many
    bool beginsWithMarker = false; // kEitherForm: the plaintext begins with 0xA7
    bool notArmour = false; // the armour did not read as its form
    std::string reason; // kNotOurs: why not
    std::string libraryMessage; // the library's words on the failure
};

// Decrypts ciphertext into plaintext; givenArmour other than raw takes the
// ciphertext as that armour whatever it looks like. A read or write failure
// is the source's and the sink's to tell; it comes back as not opened.
AnyFormResult DecryptAnyForm(
    Source& ciphertext, TextForm givenArmour, const SecretBuffer& password, Sink& plaintext);
