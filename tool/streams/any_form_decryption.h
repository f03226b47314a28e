// Decryption of a ciphertext in the layout it has, as the core's layout
// decision finds it, or in the one --form names; armour, named (--armor) or
// recognised, is taken off first, and what it carries is decided as raw
// bytes are (a stream, or a piece-form text that encrypt-text wrote in hex
// or base64).
// The bytes are read in order and once; only what is needed to decide is
// held in memory: up to a zero byte, or all of a file without one.
#pragma once

#include <cstddef>
#include <string>

#include "layout_decision.h"
#include "secret_buffer.h"
#include "sink.h"
#include "source.h"
#include "text_forms.h"

struct AnyFormResult {
    LayoutDecision decision;
    TextForm armour = TextForm::kRaw; // the armour taken off
    bool notArmour = false; // the armour did not read as its form
};

// Decrypts ciphertext into plaintext; givenArmour other than raw takes the
// ciphertext as that armour whatever it looks like. A read or write failure
// is the source's and the sink's to tell; it comes back as not opened.
AnyFormResult DecryptAnyForm(Source& ciphertext, TextForm givenArmour, LayoutChoice choice,
    const SecretBuffer& password, Sink& plaintext);

// The message for a decision left undecided, where the reader must choose.
constexpr char kUndecidedWords[]
    = "decrypts in both forms to different bytes (its plaintext begins with the marker byte 0xa7, which the "
      "piece form drops), and nothing tells which it is; nothing was written: give --form stream or --form "
      "piece";
