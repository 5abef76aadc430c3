// Tests of the packing run on its own: tasks small enough to know every layout of, so that the
// layout it finds, the work it counts and where it gives up are all pinned.
#include "grid/packing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "grid/directions.h"

namespace {

struct Task {
    std::vector<std::string> words;
    std::uint32_t n;
    std::uint32_t directionCount;
    std::vector<std::uint32_t> wordOrder;
};

// The words as a WordList's rows, and a task over them with the squares row by row.
struct Packed {
    int result = 0;
    std::uint64_t steps = 0;
    std::vector<std::uint32_t> slots;
    std::vector<std::string> rows;  // '.' for a square left 0
};

Packed pack(const Task& t, std::uint64_t stepLimit, std::vector<std::uint32_t> preferred = {}) {
    static char words[MAX_WORDS][MAX_WORD_LENGTH];
    for (std::size_t k = 0; k < t.words.size(); ++k) {
        std::snprintf(words[k], MAX_WORD_LENGTH, "%s", t.words[k].c_str());
    }
    PackingTask task;
    task.n = t.n;
    task.words = words;
    task.wordCount = static_cast<std::uint32_t>(t.words.size());
    task.directionCount = t.directionCount;
    for (std::uint32_t square = 0; square < t.n * t.n; ++square) {
        task.squareOrder.push_back(square);
    }
    task.wordOrder = t.wordOrder;
    task.preferred =
        preferred.empty() ? std::vector<std::uint32_t>(t.words.size(), DIRECTION_COUNT) : preferred;
    task.stepLimit = stepLimit;
    static char grid[GRID_CAPACITY][GRID_CAPACITY];
    std::memset(grid, '#', sizeof grid);
    Packed packed;
    packed.result = packWords(grid, task, packed.steps, packed.slots);
    for (std::uint32_t row = 0; row < t.n; ++row) {
        std::string cells;
        for (std::uint32_t column = 0; column < t.n; ++column) {
            cells += grid[row][column] == '\0' ? '.' : grid[row][column];
        }
        packed.rows.push_back(cells);
    }
    return packed;
}

// The letters the grid holds along word k's slot, as long as the word.
std::string readAtSlot(const Packed& packed, const Task& t, std::size_t k) {
    const std::uint32_t squares = t.n * t.n;
    const Direction direction = DIRECTIONS[packed.slots[k] / squares];
    const auto row = static_cast<int>(packed.slots[k] % squares / t.n);
    const auto column = static_cast<int>(packed.slots[k] % t.n);
    std::string read;
    for (int i = 0; i < static_cast<int>(t.words[k].size()); ++i) {
        const int r = row + i * direction.rowStep;
        const int c = column + i * direction.columnStep;
        read += r >= 0 && c >= 0 && r < static_cast<int>(t.n) && c < static_cast<int>(t.n)
                    ? packed.rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]
                    : '?';
    }
    return read;
}

// The rows and columns of one 3 x 3 grid: only that grid and its transpose hold all six. Tried
// first, DEF takes the top row, where no layout has it, so the run must come back from there.
const Task GRID_LINES = {{"DEF", "ABC", "GHI", "ADG", "BEH", "CFI"}, 3, 2, {0, 1, 2, 3, 4, 5}};

TEST(PackWords, ComesBackFromAWrongFirstWordToTheOnlyLayout) {
    const Packed packed = pack(GRID_LINES, 1000000);
    ASSERT_EQ(packed.result, 1);
    const std::vector<std::string> grid = {"ABC", "DEF", "GHI"};
    const std::vector<std::string> transposed = {"ADG", "BEH", "CFI"};
    EXPECT_TRUE(packed.rows == grid || packed.rows == transposed) << packed.rows[0];
    // Each word's slot names where it is: DEF along the middle row or down the middle column.
    ASSERT_EQ(packed.slots.size(), 6u);
    EXPECT_TRUE(packed.slots[0] == 0 * 9 + 1 * 3 + 0 || packed.slots[0] == 1 * 9 + 0 * 3 + 1)
        << packed.slots[0];
    // The work pinned: the layout is reached after this many steps, and not a step sooner.
    // The work pinned: the layout takes 585 steps, and a run allowed fewer than 496 gives up
    // (the bound is looked at between places, so the last few steps go over it) with the
    // square cleared.
    EXPECT_EQ(packed.steps, 585u);
    EXPECT_EQ(pack(GRID_LINES, 496).result, 1);
    const Packed cut = pack(GRID_LINES, 495);
    EXPECT_EQ(cut.result, 0);
    EXPECT_EQ(cut.rows, (std::vector<std::string>{"...", "...", "..."}));
    EXPECT_GE(cut.steps, 495u);
    // With ABC tried first nothing is taken back, and the same layout costs less.
    Task rightFirst = GRID_LINES;
    rightFirst.wordOrder = {1, 0, 2, 3, 4, 5};
    const Packed straight = pack(rightFirst, 1000000);
    EXPECT_EQ(straight.rows, grid);
    EXPECT_LT(straight.steps, packed.steps);
}

// Each case: a task, whether some layout holds it, and what the run leaves in the square.
struct Case {
    const char* name;
    Task task;
    int result;
    std::vector<std::string> rows;
};

TEST(PackWords, PlacesWhatFitsLeavesSquaresEmptyAndRefusesTheRest) {
    const Case cases[] = {
        // Four letters on nine squares: squares are left empty; CD cannot start at the top row's
        // last square in a row, so it goes down from there.
        {"two short words", {{"AB", "CD"}, 3, 2, {0, 1}}, 1, {"ABC", "..D", "..."}},
        // The rows of ABC/DEF/GHI and its two diagonals: 15 letters on 9 squares, which only
        // the diagonals of level 2 can cross.
        {"crossings on the diagonals", {{"ABC", "DEF", "GHI", "AEI", "GEC"}, 3, 4, {0, 1, 2, 3, 4}},
         1, {"ABC", "DEF", "GHI"}},
        {"the same at level 1", {{"ABC", "DEF", "GHI", "AEI", "GEC"}, 3, 2, {0, 1, 2, 3, 4}}, 0,
         {"...", "...", "..."}},
        // The first choices decide every square with a word still to place: the run comes back
        // from there (it has not run out of steps) to AA and CC down the columns.
        {"every square decided with a word left",
         {{"AC", "C", "A", "CC", "AA"}, 2, 2, {0, 1, 2, 3, 4}}, 1, {"AC", "AC"}},
        // Eleven letters with none in common for nine squares.
        {"too many letters", {{"ABC", "DEF", "GHI", "JK"}, 3, 2, {0, 1, 2, 3}}, 0,
         {"...", "...", "..."}},
        // ABC and AXC can share only their A or C, which leaves the rest too little room.
        {"crossings that leave too little room", {{"ABC", "AXC", "DEF", "GHI"}, 3, 2, {0, 1, 2, 3}},
         0, {"...", "...", "..."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Packed packed = pack(c.task, 1000000);
        EXPECT_EQ(packed.result, c.result);
        EXPECT_EQ(packed.rows, c.rows);
        EXPECT_LT(packed.steps, 1000000u);  // settled, not given up
        // A packing done names each word's place: its slot reads the word.
        if (packed.result == 1) {
            ASSERT_EQ(packed.slots.size(), c.task.words.size());
            for (std::size_t k = 0; k < c.task.words.size(); ++k) {
                EXPECT_EQ(readAtSlot(packed, c.task, k), c.task.words[k]) << k;
            }
        }
    }
}

// A word's preferred direction goes first among candidates that cross equally many letters.
TEST(PackWords, TriesAWordsPreferredDirectionFirst) {
    const Task task = {{"ABC"}, 3, 4, {0}};
    EXPECT_EQ(pack(task, 1000000, {1}).rows, (std::vector<std::string>{"A..", "B..", "C.."}));
    EXPECT_EQ(pack(task, 1000000, {2}).rows, (std::vector<std::string>{"A..", ".B.", "..C"}));
    EXPECT_EQ(pack(task, 1000000).rows, (std::vector<std::string>{"ABC", "...", "..."}));
}

}  // namespace
