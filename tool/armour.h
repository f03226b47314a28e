// Armour: a stream ciphertext written as text in lines of at most 76
// characters (base64, RFC 4648 with padding, or lower-case hex), so that any
// file can travel where only text does. Both directions work piece by piece
// in constant memory.
#pragma once

#include <cstddef>
#include <string>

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

// Reads armour as Windows saves text too: after a UTF-8 byte order mark
// (Notepad), or in UTF-16 of either order after its mark (PowerShell's
// redirection), as well as in plain ASCII.
class ArmourReader {
public:
    explicit ArmourReader(TextForm form);
    // Appends the bytes that text completes; white space is skipped. False
    // when the text is not in the form.
    bool Add(const char* text, std::size_t count, std::string& bytes);
    // False when the text ended within a group of digits or a UTF-16 unit.
    bool Finish(std::string& bytes);

private:
    enum class Encoding { kUndecided, kBytes, kUtf16LittleEndian, kUtf16BigEndian };
    // Sets encoding_ once start_ shows it, or the text has ended; returns the
    // length of the byte order mark, or false while it cannot yet tell.
    bool DecideEncoding(bool ended, std::size_t& markLength);
    bool AddDecided(const char* text, std::size_t count, std::string& bytes);
    bool AddCharacters(const char* text, std::size_t count, std::string& bytes);
    bool Decode(std::size_t digits, std::string& bytes);

    TextForm form_;
    std::size_t groupDigits_;
    Encoding encoding_ = Encoding::kUndecided;
    std::string start_; // the first bytes, while the encoding is undecided
    std::string unitStart_; // the first byte of a UTF-16 unit not yet whole
    std::string digits_;
    bool padded_ = false; // base64 padding was read: only white space may follow
};
