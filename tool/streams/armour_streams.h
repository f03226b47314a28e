// Armour on the way between the core and a file: a source that takes it off
// what it reads, and a sink that puts it on what the core writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "armour.h"
#include "sink.h"
#include "source.h"

class ArmourSource final : public Source {
public:
    // Reads the armour of form from text.
    ArmourSource(TextForm form, Source& text);

    bool Read(std::uint8_t* bytes, std::size_t capacity, std::size_t& count, bool& last) override;

    TextForm Form() const { return form_; }
    // Whether a read failed because the text is not in the form.
    bool NotArmour() const { return notArmour_; }

private:
    // Decodes text until more than wanted bytes wait or the text has ended.
    bool Decode(std::size_t wanted);

    TextForm form_;
    ArmourReader reader_;
    Source& text_;
    std::string decoded_;
    std::size_t handedOut_ = 0; // the bytes of decoded_ already read
    bool textEnded_ = false;
    bool notArmour_ = false;
};

class ArmourSink final : public Sink {
public:
    // Writes the armour of form into lines.
    ArmourSink(TextForm form, Sink& lines);

    bool Accept(const std::uint8_t* bytes, std::size_t count) override;

    // Writes the last, shorter line, once the core's bytes have all come.
    bool Finish();

private:
    ArmourWriter writer_;
    Sink& lines_;
    std::string pending_;
};
