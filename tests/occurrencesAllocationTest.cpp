// The locator's parts that the game calls within a frame (reading a line along its length and
// the runs the cheat mode shades) take nothing from the heap, since after its first frame the
// game allocates nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "allocationCounter.h"
#include "grid/occurrences.h"

namespace {

void ignoreLine(const OccurrenceLine& /*line*/, void* context) {
    ++*static_cast<int*>(context);
}

TEST(OccurrencesAllocation, ReadingALineAndLocatingRunsAllocateNothing) {
    static LetterGrid grid;
    static WordList words;
    std::memset(grid, 'A', sizeof grid);
    std::snprintf(words[0], MAX_WORD_LENGTH, "AAAA");
    std::snprintf(words[1], MAX_WORD_LENGTH, "A");
    // A shallow line over 30 squares, out of index order along it.
    std::uint32_t squares[30];
    for (std::uint32_t k = 0; k < 30; ++k) {
        squares[k] = (k % 2) * 30 + 29 - k;
    }
    int lines = 0;
    allocation::setCounting(true);
    orderAlongLine(squares, 30, 30, 29.5, 0.5, 0.5, 1.5);
    for (std::uint32_t level = 1; level <= 3; ++level) {
        visitOccurrences(grid, 30, words, 2, level, LINES_IN_DIRECTIONS, ignoreLine, &lines);
    }
    allocation::setCounting(false);
    EXPECT_GT(lines, 0);
    for (const allocation::Site& site : allocation::countedSites()) {
        ADD_FAILURE() << site.count << " allocations at " << site.caller;
    }
}

}  // namespace
