// Which of the library's ciphertext layouts a file's bytes can be, told
// without the password: the core's classifier for raw bytes, and beside it
// the tool's armour, which is white space and the digits of hex or base64
// decoding to whole blocks. A raw ciphertext made of those characters alone
// would need 16 bytes or more and comes once in 10^8 at that length, fewer
// the longer it is.
// The classifier is fed the bytes in order, so that a file is read once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "armour.h"
#include "ciphertext_layout.h"
#include "text_forms.h"

struct FormVerdict {
    CiphertextLayout kind = CiphertextLayout::kNotOurs;
    TextForm armour = TextForm::kRaw; // armour that carries the ciphertext
    std::string reason; // why, in a few words
};

class FormClassifier {
public:
    FormClassifier();
    void Add(const char* bytes, std::size_t count);
    // Once a zero byte has come and the bytes are no armour (UTF-16 armour
    // holds zero bytes), only the length is still to learn.
    bool OnlyLengthLeft() const { return raw_.OnlyLengthLeft() && !hex_.valid && !base64_.valid; }
    // Counts bytes not fed, when the length is known from elsewhere.
    void SkipTo(std::uint64_t length) { raw_.SkipTo(length); }
    FormVerdict Finish();

private:
    struct ArmourTrial {
        explicit ArmourTrial(TextForm form);
        TextForm form;
        ArmourReader reader;
        bool valid = true;
        std::uint64_t decoded = 0;
    };
    void Try(ArmourTrial& trial, const char* bytes, std::size_t count);

    LayoutClassifier raw_;
    ArmourTrial hex_;
    ArmourTrial base64_;
};

// The verdict in words: "stream form", "armoured stream form", ...
std::string VerdictWords(const FormVerdict& verdict);
