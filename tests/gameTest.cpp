// Tests of the game's grid generator, with the random generator's seed pinned.
#include "game.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "gridHelpers.h"

namespace {

// The generator seeds itself at its first call only; after that, srand pins the sequence.
void pinSeed(unsigned seed) {
    LetterGrid grid;
    createGlyphgrid(grid, 0, nullptr, 0);
    std::srand(seed);
}

std::uint32_t build(LetterGrid& grid, std::uint32_t n, const std::vector<std::string>& words) {
    const Words list = wordListOf(words);
    return createGlyphgrid(grid, n, list.rows, list.count);
}

// ---- Exact draws ----------------------------------------------------------------------------

TEST(CreateGlyphgrid, PlacesAndFillsInTheOrderOfDraws) {
    // glibc's rand after srand(1): 1804289383 846930886 1681692777 | 1714636915 1957747793
    // 424238335 | 719885386 1649760492 596516649 | 1189641421 1025202362 1350490027 |
    // 783368690 1102520059 2044897763 | 1967513926 1365180540 1540383426 | fill ...
    // CAT:  odd, so down; row 846930886 % 2 = 0, column 1681692777 % 4 = 1.
    // TEA:  odd, down; row 1957747793 % 2 = 1, column 424238335 % 4 = 3.
    // "" and ABCDE (longer than 4) take no draw.
    // ACE:  across (0, 1) meets the C of CAT; down (0, 3) meets the T of TEA; across (3, 1)
    //       meets the A of TEA; across (0, 0) agrees with CAT's C and is taken.
    // The eight empty cells take one letter each, row by row.
    pinSeed(1);
    LetterGrid grid;
    fillGrid(grid, '.');
    EXPECT_EQ(build(grid, 4, {"CAT", "TEA", "", "ABCDE", "ACE"}), 3u);
    EXPECT_EQ(squareRows(grid, 4), (std::vector<std::string>{"ACEK", "YAHT", "ITDE", "DQSA"}));
    EXPECT_EQ(grid[0][4], '.');
    EXPECT_EQ(grid[4][0], '.');
}

TEST(CreateGlyphgrid, EmptyAndTooLongWordsTakeNoDraw) {
    LetterGrid plain;
    LetterGrid withSkipped;
    pinSeed(42);
    build(plain, 6, {"CAT", "DOG"});
    pinSeed(42);
    EXPECT_EQ(build(withSkipped, 6, {"", "CAT", "SEVENSS", "DOG", ""}), 2u);
    EXPECT_EQ(squareRows(withSkipped, 6), squareRows(plain, 6));
}

// ---- Placement properties -------------------------------------------------------------------

TEST(CreateGlyphgrid, WordsCrossOnlyWhereLettersAgree) {
    // Lower-case words never look like fill letters, and each begins with two letters of its
    // own, so every place where a word reads is a place where it was put.
    const std::vector<std::string> words = {"qrab", "stba", "uvaab", "wxbb", "yzab", "jkba"};
    std::uint32_t lettersPlaced = 0;
    int crossings = 0;
    for (unsigned seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE(seed);
        pinSeed(seed);
        LetterGrid grid;
        const std::uint32_t placed = build(grid, 5, words);
        int wordsReading = 0;
        std::uint32_t wordLetters = 0;
        for (const std::string& word : words) {
            const int count = occurrences(grid, 5, word);
            wordsReading += count;
            wordLetters += count * static_cast<std::uint32_t>(word.size());
        }
        // A word overwritten by another would no longer read.
        EXPECT_EQ(wordsReading, static_cast<int>(placed));
        const int wordCells = countCells(grid, 5, [](char cell) { return !isCapital(cell); });
        EXPECT_EQ(wordCells + countCells(grid, 5, isCapital), 25);
        crossings += static_cast<int>(wordLetters) - wordCells;
        lettersPlaced += wordLetters;
    }
    EXPECT_GT(crossings, 0) << "no two words ever shared a cell";
    EXPECT_GT(lettersPlaced, 0u);
}

TEST(CreateGlyphgrid, WordOfExactlyNLettersFillsARowOrAColumn) {
    bool isAcrossSeen = false;
    bool isDownSeen = false;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        pinSeed(seed);
        LetterGrid grid;
        ASSERT_EQ(build(grid, 5, {"abcde"}), 1u);
        const std::vector<std::string> rows = squareRows(grid, 5);
        bool isAcross = false;
        for (const std::string& row : rows) {
            isAcross = isAcross || row == "abcde";
        }
        ASSERT_EQ(occurrences(grid, 5, "abcde"), 1);
        isAcrossSeen = isAcrossSeen || isAcross;
        isDownSeen = isDownSeen || !isAcross;
    }
    EXPECT_TRUE(isAcrossSeen);
    EXPECT_TRUE(isDownSeen);
}

TEST(CreateGlyphgrid, EqualWordsCountEachAndBytesStayAsTheyAre) {
    pinSeed(3);
    LetterGrid grid;
    EXPECT_EQ(build(grid, 6, {"a1-\xe9", "a1-\xe9", "Zz"}), 3u);
    EXPECT_GE(occurrences(grid, 6, "a1-\xe9"), 1);
    EXPECT_GE(occurrences(grid, 6, "Zz"), 1);
}

// ---- Sizes ----------------------------------------------------------------------------------

struct SizeCase {
    const char* name;
    std::uint32_t n;
    std::vector<std::string> words;
    std::uint32_t placed;
    bool isSquareFilled;  // else every cell of the grid is left as it was
};

const SizeCase sizeCases[] = {
    {"SideZeroTouchesNothing", 0, {"CAT", ""}, 0, false},
    {"SideAboveCapacityTouchesNothing", 101, {"CAT"}, 0, false},
    {"EmptyListIsOnlyFill", 20, {}, 0, true},
    {"SideOfCapacityUsesWholeGrid", 100, {std::string(99, 'x'), "CAT", "DOG"}, 3, true},
    {"WordLongerThanSideIsLeftOut", 20, {"CAT", std::string(21, 'L')}, 1, true},
};

// Shows a case by its name in test names and messages.
void PrintTo(const SizeCase& c, std::ostream* out) {
    *out << c.name;
}

class CreateGlyphgridSize : public testing::TestWithParam<SizeCase> {};

TEST_P(CreateGlyphgridSize, PlacesAndFills) {
    const SizeCase& c = GetParam();
    pinSeed(7);
    LetterGrid grid;
    fillGrid(grid, '.');
    EXPECT_EQ(build(grid, c.n, c.words), c.placed);
    const std::uint32_t side = c.isSquareFilled ? c.n : 0;
    for (std::uint32_t row = 0; row < GRID_CAPACITY; ++row) {
        for (std::uint32_t column = 0; column < GRID_CAPACITY; ++column) {
            const char cell = grid[row][column];
            if (row < side && column < side) {
                ASSERT_TRUE(cell != '\0' && cell != '.') << row << "," << column;
            } else {
                ASSERT_EQ(cell, '.') << row << "," << column;
            }
        }
    }
    if (c.words.empty() && side > 0) {
        EXPECT_EQ(countCells(grid, side, isCapital), static_cast<int>(side * side));
    }
}

INSTANTIATE_TEST_SUITE_P(CreateGlyphgrid, CreateGlyphgridSize, testing::ValuesIn(sizeCases),
                         [](const testing::TestParamInfo<SizeCase>& caseInfo) {
                             return std::string(caseInfo.param.name);
                         });

}  // namespace
