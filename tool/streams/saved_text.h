// Text as Windows saves it, brought to the bytes of its characters: after a
// UTF-8 byte order mark (Notepad), or in UTF-16 of either order after its
// mark (PowerShell's redirection), as well as plain bytes. The mark is read
// once at the start; plain bytes then pass untouched, and UTF-16 units that
// hold an ASCII character become that character as they stream.
#pragma once

#include <cstddef>
#include <string>

class SavedTextReader {
public:
    // Whether text now passes as it is: no mark that changes it was found.
    bool PlainBytes() const { return encoding_ == Encoding::kBytes; }
    // Appends the characters text completes. False at a UTF-16 unit that is
    // no ASCII character.
    bool Add(const char* text, std::size_t count, std::string& characters);
    // Whether the text may end here: not within a mark's bytes or a unit.
    bool Finish() const { return held_.empty(); }

private:
    enum class Encoding { kUndecided, kBytes, kUtf16LittleEndian, kUtf16BigEndian };
    // Decides the encoding once held_ shows it; returns the mark's length.
    bool Decide(std::size_t& markLength);
    bool AddUnits(const char* text, std::size_t count, std::string& characters);

    Encoding encoding_ = Encoding::kUndecided;
    // The first bytes while they may still begin a mark, or the first byte
    // of a UTF-16 unit not yet whole.
    std::string held_;
};
