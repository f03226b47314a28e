// Armour: a stream ciphertext written as text in lines of at most 76
// characters (base64, RFC 4648 with padding, or lower-case hex), so that any
// file can travel where only text does. Both directions work piece by piece
// in constant memory.
#pragma once

#include <cstddef>
#include <string>

#include "saved_text.h"
#include "text_forms.h"

class ArmourWriter {
public:
    explicit ArmourWriter(TextForm form);
    // Appends to lines every full line that bytes complete.
    void Add(const char* bytes, std::size_t count, std::string& lines);
    // Appends the last, shorter line.
    void Finish(std::string& lines);

private:
    TextForm form_;
    std::size_t lineBytes_;
    std::string pending_;
};

// Reads armour as Windows saves text too (see SavedTextReader).
class ArmourReader {
public:
    explicit ArmourReader(TextForm form);
    // Appends the bytes that text completes; white space is skipped. False
    // when the text is not in the form.
    bool Add(const char* text, std::size_t count, std::string& bytes);
    // Whether the text may end here: false within a group of digits or a
    // UTF-16 unit. Every group's bytes were appended as it completed.
    bool Finish() const;

private:
    bool AddCharacters(const char* text, std::size_t count, std::string& bytes);
    // Takes one character that is not part of a run of whole groups; out
    // moves past the bytes it completes.
    bool AddOne(unsigned char character, char*& out);

    SavedTextReader saved_;
    TextForm form_;
    const unsigned char* values_; // each character's digit value, or what else it is
    std::size_t groupDigits_;
    unsigned group_ = 0; // the digits of the group begun
    std::size_t groupFilled_ = 0; // how many of its digits, padding included, have come
    std::size_t padding_ = 0; // how many of them were padding
    bool padded_ = false; // base64 padding was read: only white space may follow
};
