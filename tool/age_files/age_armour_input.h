// The ASCII armour of an age file taken off as it is read: the strict PEM
// form, a first line "-----BEGIN AGE ENCRYPTED FILE-----", base64 with its
// padding in lines of exactly 64 columns but the last (1 to 64), and a last
// line "-----END AGE ENCRYPTED FILE-----". Lines end in LF or CRLF; the last
// line may go without one. Nothing else may stand before or after, and the
// base64 must be canonical, since armour that allows more is malleable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "age_streams.h"

class AgeArmourInput final : public AgeInput {
public:
    explicit AgeArmourInput(AgeInput& text)
        : text_(text)
    {
    }
    bool Read(std::uint8_t* bytes, std::size_t capacity, std::size_t& count) override;
    // Whether a read failed because the text is not the armour.
    bool Malformed() const { return malformed_; }

private:
    enum class Expecting { kBeginLine, kBody, kEndLine, kNothing };
    // Reads text until a whole line waits or the text has ended.
    bool FillLine(std::size_t& lineEnd, bool& ended);
    bool TakeLine(const std::string& line, bool endedWithoutLineEnd);
    bool TakeBodyLine(const std::string& line);

    AgeInput& text_;
    std::string pending_;
    std::string decoded_;
    std::size_t handedOut_ = 0;
    Expecting expecting_ = Expecting::kBeginLine;
    bool bodySeen_ = false;
    bool malformed_ = false;
};
