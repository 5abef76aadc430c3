// Tests of the cover search on its own: tight lists cut from a grid placed in the level's
// directions, the same layout for the same seed, and the bound it gives up at.
#include "grid/coverSearch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "grid/directions.h"
#include "placementLists.h"

namespace {

constexpr std::uint64_t PINNED_STEPS = 38637;

struct Covered {
    int result = 0;
    std::uint64_t steps = 0;
    std::vector<std::uint32_t> slots;
    std::vector<std::string> rows;  // '.' for a square left 0
};

Covered cover(const std::vector<std::string>& words, std::uint32_t n, std::uint32_t directionCount,
              std::uint64_t stepLimit, std::uint32_t seed) {
    static char list[MAX_WORDS][MAX_WORD_LENGTH];
    for (std::size_t k = 0; k < words.size(); ++k) {
        std::snprintf(list[k], MAX_WORD_LENGTH, "%s", words[k].c_str());
    }
    CoverTask task;
    task.n = n;
    task.words = list;
    task.wordCount = static_cast<std::uint32_t>(words.size());
    task.directionCount = directionCount;
    task.stepLimit = stepLimit;
    task.seed = seed;
    static char grid[GRID_CAPACITY][GRID_CAPACITY];
    std::memset(grid, '#', sizeof grid);
    Covered covered;
    covered.result = coverWords(grid, task, covered.steps, covered.slots);
    for (std::uint32_t row = 0; row < n; ++row) {
        std::string cells;
        for (std::uint32_t column = 0; column < n; ++column) {
            cells += grid[row][column] == '\0' ? '.' : grid[row][column];
        }
        covered.rows.push_back(cells);
    }
    return covered;
}

// Every word reads at its slot, in one of the first `directionCount` directions.
void expectWordsAtTheirSlots(const Covered& covered, const std::vector<std::string>& words,
                             std::uint32_t n, std::uint32_t directionCount) {
    ASSERT_EQ(covered.slots.size(), words.size());
    for (std::size_t k = 0; k < words.size(); ++k) {
        const std::uint32_t slot = covered.slots[k];
        ASSERT_LT(slot / (n * n), directionCount);
        const Direction direction = DIRECTIONS[slot / (n * n)];
        const auto row = static_cast<int>(slot % (n * n) / n);
        const auto column = static_cast<int>(slot % n);
        std::string read;
        for (std::size_t i = 0; i < words[k].size(); ++i) {
            const int r = row + static_cast<int>(i) * direction.rowStep;
            const int c = column + static_cast<int>(i) * direction.columnStep;
            ASSERT_TRUE(r >= 0 && c >= 0 && r < static_cast<int>(n) && c < static_cast<int>(n));
            read += covered.rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
        }
        EXPECT_EQ(read, words[k]) << "word " << k;
    }
}

// Lists that leave no square to the fill, at each level: placed in the level's directions,
// the same layout for the same seed.
TEST(CoverWords, PlacesListsCutFromAGridInTheLevelsDirections) {
    for (const std::uint32_t directionCount : {2u, 4u, 8u}) {
        for (std::uint32_t index = 0; index < 3; ++index) {
            SCOPED_TRACE(std::to_string(directionCount) + " directions, list " +
                         std::to_string(index));
            const std::vector<std::string> words =
                placementLists::cutList(placementLists::CUT_FAMILIES[0], directionCount, index);
            const Covered covered = cover(words, 10, directionCount, 20000000, 7);
            ASSERT_EQ(covered.result, 1);
            expectWordsAtTheirSlots(covered, words, 10, directionCount);
            const Covered again = cover(words, 10, directionCount, 20000000, 7);
            EXPECT_EQ(again.rows, covered.rows);
            EXPECT_EQ(again.steps, covered.steps);
        }
    }
}

// The work pinned for one list: the same choices in the same order give the same steps on
// every machine, and a run allowed fewer gives up.
TEST(CoverWords, ReachesItsLayoutInAPinnedNumberOfSteps) {
    const std::vector<std::string> words =
        placementLists::cutList(placementLists::CUT_FAMILIES[0], 8, 1);
    const Covered covered = cover(words, 10, 8, 20000000, 11);
    ASSERT_EQ(covered.result, 1);
    EXPECT_EQ(covered.steps, PINNED_STEPS);
    EXPECT_EQ(cover(words, 10, 8, covered.steps / 2, 11).result, 0);
}

// A word listed twice never takes its copy's squares, though crossing all three letters of it
// would rank first.
TEST(CoverWords, GivesEachCopyItsOwnSquares) {
    for (std::uint32_t seed = 0; seed < 20; ++seed) {
        const Covered covered = cover({"CAT", "CAT"}, 3, 8, 1000000, seed);
        ASSERT_EQ(covered.result, 1);
        const std::uint32_t first = covered.slots[0];
        const std::uint32_t second = covered.slots[1];
        EXPECT_NE(first, second) << seed;
        // Not the same squares read the other way either (at level 3 that is TAC).
        std::uint32_t letters = 0;
        for (const std::string& row : covered.rows) {
            for (const char cell : row) {
                letters += cell != '.' ? 1 : 0;
            }
        }
        EXPECT_GT(letters, 3u) << seed;
    }
}

// A list that cannot be placed is given up within the bound (one placement over it at most),
// with the square cleared; one that settles sooner says so with fewer steps.
TEST(CoverWords, GivesUpWithinItsBound) {
    // 24 letters for 16 squares, every word crossing the others only at an A.
    const std::vector<std::string> words = {"ABCD", "AEFG", "AHIJ", "AKLM", "ANOP", "AQRS"};
    const Covered covered = cover(words, 4, 2, 50000, 3);
    EXPECT_EQ(covered.result, 0);
    EXPECT_EQ(covered.rows, (std::vector<std::string>{"....", "....", "....", "...."}));
    EXPECT_LE(covered.steps, 50000u + 2000u);
    // Three words for a square of one: settled at once, whatever the bound.
    EXPECT_LT(cover({"A", "B", "C"}, 1, 2, 50000, 3).steps, 100u);
}

}  // namespace
