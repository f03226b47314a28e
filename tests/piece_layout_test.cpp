// Where the layout cuts a piece, and in which order it tries the cuts: the
// 48-byte grid first, then alternately a byte earlier and a byte later out to
// 7 bytes, and for the grid's last piece the whole rest, then short tails.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "piece_layout.h"

namespace {

// One row of the table: a text of length 'x' bytes with markers written over some runs, the
// position a piece starts from, and what the layout must offer there. The grid point a row aims at
// is 48 times one more than piecesBefore, so 3 pieces before give 192 wherever offset lies.
struct LayoutCase {
    const char* what;
    std::size_t length;
    std::vector<std::pair<std::size_t, std::size_t>> markerRuns; // first and last offset
    std::size_t piecesBefore;
    std::size_t offset;
    // These ends count from the start of the text, whereas a candidate's textBytes counts from
    // offset, so the test adds offset before it compares.
    std::vector<std::size_t> cuts; // where each candidate ends, in order
    // The bounds belong to the first cut alone. For a piece cut near the grid, text and markers
    // together come to 48 to 55 bytes: a cut at 48 takes 0 to 7 markers, one at 47 takes 1 to 8,
    // one at 49 takes 0 to 6.
    std::size_t firstFewestMarkers;
    std::size_t firstMostMarkers;
};

// A cut at n is refused when the byte at n is a marker, because the next piece would begin with
// it. Markers over 41 to 48 therefore leave 49 to 55, and markers over 41 to 55 cover the whole
// window of 7 bytes either side of 48.
const LayoutCase kCases[] = {
    {"no markers: the grid, then a byte earlier and a byte later in turn", 200, {}, 0, 0,
        {48, 47, 49, 46, 50, 45, 51, 44, 52, 43, 53, 42, 54, 41, 55}, 0, 7},
    {"markers over offsets 41 to 48 cut after the grid", 200, {{41, 48}}, 0, 0, {49, 50, 51, 52, 53, 54, 55},
        0, 6},
    {"markers over offsets 48 to 55 cut before the grid", 200, {{48, 55}}, 0, 0, {47, 46, 45, 44, 43, 42, 41},
        1, 8},
    {"markers over offsets 41 to 55 leave no cut", 200, {{41, 55}}, 0, 0, {}, 0, 0},
    {"a later piece cuts at its own grid point", 200, {}, 3, 144,
        {192, 191, 193, 190, 194, 189, 195, 188, 196, 187, 197, 186, 198, 185, 199}, 0, 7},
    {"the grid's last piece: the whole rest, then tails of 1 to 8 bytes", 96, {}, 1, 48,
        {96, 95, 94, 93, 92, 91, 90, 89, 88}, 0, 7},
    {"a tail that would begin with a marker is no cut", 96, {{94, 94}}, 1, 48,
        {96, 95, 93, 92, 91, 90, 89, 88}, 0, 7},
    {"the short tail after the grid", 96, {}, 2, 90, {96}, 0, 9},
    {"the empty text is one empty piece", 0, {}, 0, 0, {0}, 0, 55},
    {"a rest within 48 bytes before the grid's last piece: whole first", 150, {}, 2, 102,
        {150, 144, 143, 145, 142, 146, 141, 147, 140, 148, 139, 149, 138, 137}, 0, 7},
    {"a rest of 49 to 55 bytes before the grid's last piece: whole last", 150, {}, 2, 97,
        {144, 143, 145, 142, 146, 141, 147, 140, 148, 139, 149, 138, 137, 150}, 1, 8},
};

TEST(PieceLayout, CutsWhereTheTableSays)
{
    for (const LayoutCase& c : kCases) {
        SCOPED_TRACE(c.what);
        std::string text(c.length, 'x');
        // Both ends of a run are included, so {94, 94} writes one marker.
        for (const auto& [first, last] : c.markerRuns)
            for (std::size_t i = first; i <= last; ++i) text[i] = char(kMarker);
        const PieceCandidates candidates = CandidatePieces(
            reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), c.piecesBefore, c.offset);
        std::vector<std::size_t> cuts;
        for (const PieceCandidate& candidate : candidates) cuts.push_back(c.offset + candidate.textBytes);
        EXPECT_EQ(cuts, c.cuts);
        PieceCandidate first {};
        const bool found = FirstCandidatePiece(
            reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), c.piecesBefore, c.offset, first);
        // This comes before the row without cuts is left, so that both functions must agree there
        // too.
        EXPECT_EQ(found, candidates.count != 0);
        // Without a candidate there is no first item to compare, and the marker counts in such a
        // row are placeholders.
        if (candidates.count == 0) continue;
        EXPECT_EQ(first.textBytes, candidates.items[0].textBytes);
        EXPECT_EQ(candidates.items[0].fewestMarkers, c.firstFewestMarkers);
        EXPECT_EQ(candidates.items[0].mostMarkers, c.firstMostMarkers);
        EXPECT_EQ(first.fewestMarkers, c.firstFewestMarkers);
        EXPECT_EQ(first.mostMarkers, c.firstMostMarkers);
    }
}

// The texts without a marker after their first byte are accepted without
// looking for cuts; the others follow each piece's first candidate.
TEST(PieceLayout, TellsWhichTextsCanBePieced)
{
    // In the last row the first piece cannot cut at 48 and takes 49; the second then aims at 96,
    // and its window from 89 to 103 is all markers.
    const struct {
        const char* what;
        std::size_t length;
        std::vector<std::pair<std::size_t, std::size_t>> markerRuns; // first and last offset
        bool canBePieced;
    } cases[] = {
        {"the empty text", 0, {}, true},
        {"a marker alone", 1, {{0, 0}}, true},
        {"no markers over several pieces", 200, {}, true},
        {"a marker as the first byte only: no cut looks at it", 200, {{0, 0}}, true},
        {"markers over offsets 41 to 55 leave the first piece no cut", 200, {{41, 55}}, false},
        {"markers over offsets 41 to 48 move the first cut later", 200, {{41, 48}}, true},
        {"a second piece that finds no cut after a first cut late", 200, {{41, 48}, {89, 103}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text(c.length, 'x');
        for (const auto& [first, last] : c.markerRuns)
            for (std::size_t i = first; i <= last; ++i) text[i] = char(kMarker);
        EXPECT_EQ(
            TextCanBePieced(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), c.canBePieced);
    }
}

} // namespace
