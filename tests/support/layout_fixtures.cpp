#include "layout_fixtures.h"

#include "seeded_bytes.h"

namespace {

constexpr std::size_t kPieceText = 48;

std::string Randomly(std::mt19937& generator, std::size_t size)
{
    return RandomBytes(size, generator());
}

std::string DelimitedRecords(std::mt19937& generator, std::size_t size)
{
    std::string records = RandomBytes(size, generator(), 2);
    for (std::size_t end = generator() % 20; end < size; end += 1 + generator() % 20) records[end] = '\x01';
    return records;
}

std::string Byte55IsOne(std::mt19937& generator, std::size_t size)
{
    std::string plain = RandomBytes(size, generator());
    plain[55] = '\x01';
    return plain;
}

} // namespace

std::string TextWithMarkerRuns(std::mt19937& generator, std::size_t size)
{
    std::string text = RandomBytes(size, generator(), 1);
    for (std::size_t cut = kPieceText; cut < size; cut += kPieceText) {
        const std::size_t start = cut - 3 + generator() % 5;
        for (std::size_t i = start; i < start + 1 + generator() % 5 && i < size; ++i) text[i] = '\xa7';
    }
    if (!text.empty() && text[0] == '\xa7') text[0] = 'x';
    return text;
}

const PlaintextFamily kPlaintextFamilies[4] = {
    {"random stream plaintext", false, 49, 592, Randomly},
    {"stream records delimited by 0x01", false, 49, 592, DelimitedRecords},
    {"stream plaintext of two windows whose byte 55 is 0x01", false, 56, 103, Byte55IsOne},
    {"piece-form text with 0xA7 runs", true, 57, 900, TextWithMarkerRuns},
};
