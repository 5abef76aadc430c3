// Tests of the console grid module: the transposing builder, with time() pinned, and the
// printer.
#include "consoleGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "gridHelpers.h"
#include "pinnedTime.h"

namespace {

std::uint32_t build(LetterGrid& grid, std::uint32_t n, const std::vector<std::string>& words) {
    const Words list = wordListOf(words);
    return createGlyphgrid(grid, n, list.rows, list.count);
}

struct Placement {
    std::uint32_t row;
    std::uint32_t column;
    bool isVertical;
};

// Where a word of distinct lower-case letters, none shared with another word, lies.
std::optional<Placement> placementOf(const LetterGrid& grid, std::uint32_t n,
                                     const std::string& word) {
    for (std::uint32_t row = 0; row < n; ++row) {
        for (std::uint32_t column = 0; column < n; ++column) {
            if (grid[row][column] != word[0]) {
                continue;
            }
            const bool isVertical = row + 1 < n && grid[row + 1][column] == word[1];
            for (std::uint32_t k = 0; k < word.size(); ++k) {
                const std::uint32_t r = isVertical ? row + k : row;
                const std::uint32_t c = isVertical ? column : column + k;
                if (r >= n || c >= n || grid[r][c] != word[k]) {
                    return std::nullopt;
                }
            }
            return Placement{row, column, isVertical};
        }
    }
    return std::nullopt;
}

// The cells that hold lower-case letters, i.e. letters of words, as rows of '.' and letters.
std::vector<std::string> wordCells(const LetterGrid& grid, std::uint32_t n) {
    std::vector<std::string> rows = squareRows(grid, n);
    for (std::string& row : rows) {
        for (char& cell : row) {
            cell = isCapital(cell) ? '.' : cell;
        }
    }
    return rows;
}

bool isOutsideClear(const LetterGrid& grid, std::uint32_t n) {
    for (std::uint32_t row = 0; row < GRID_CAPACITY; ++row) {
        for (std::uint32_t column = 0; column < GRID_CAPACITY; ++column) {
            if ((row >= n || column >= n) && grid[row][column] != '\0') {
                return false;
            }
        }
    }
    return true;
}

// ---- Builder --------------------------------------------------------------------------------

TEST(ConsoleCreateGlyphgrid, ReseedsFromTheTimeAndDrawsInOrder) {
    // srand(6). "ab": odd direction draw, across at (1, 0). "abcd" has 4 letters, so no start
    // column: direction and ten attempts of two draws, never placed. "": across, placed at
    // once, writes nothing. "xy": even, so transposed; misses at (1, 1), then (3, 0), i.e.
    // down column 3 from row 0. "mno": transposed; misses twice, then down column 2.
    LetterGrid grid;
    fillGrid(grid, '.');
    pinTime(6);
    const int callsBefore = timeCallCount();
    const std::vector<std::string> words = {"ab", "abcd", "", "xy", "mno"};
    EXPECT_EQ(build(grid, 4, words), 4u);
    const std::vector<std::string> expected = {"FFmx", "abny", "GWoO", "JKXO"};
    EXPECT_EQ(squareRows(grid, 4), expected);
    EXPECT_TRUE(isOutsideClear(grid, 4));

    // Every call reseeds, so a second build in the same second gives the same grid.
    LetterGrid again;
    EXPECT_EQ(build(again, 4, words), 4u);
    EXPECT_EQ(squareRows(again, 4), expected);
    EXPECT_EQ(timeCallCount(), callsBefore + 2);
    unpinTime();
}

TEST(ConsoleCreateGlyphgrid, NoWordsGiveOnlyFillAndAClearedRest) {
    LetterGrid grid;
    fillGrid(grid, '.');
    pinTime(11);
    EXPECT_EQ(build(grid, 7, {}), 0u);
    EXPECT_EQ(countCells(grid, 7, isCapital), 49);
    EXPECT_TRUE(isOutsideClear(grid, 7));
    unpinTime();
}

TEST(ConsoleCreateGlyphgrid, WordsNeverTouchTheLastColumnOrRowNorOverlap) {
    constexpr std::uint32_t n = 6;
    // Distinct letters in every word; "opqrst" has n letters and never fits.
    const std::vector<std::string> words = {"ab", "cde", "fghi", "jklmn", "opqrst", ""};
    bool isVerticalSeen = false;
    bool isHorizontalSeen = false;
    for (std::time_t second = 1; second <= 300; ++second) {
        SCOPED_TRACE(second);
        pinTime(second);
        LetterGrid grid;
        const std::uint32_t placed = build(grid, n, words);
        std::uint32_t found = 1;  // the empty word always counts
        int letters = 0;
        for (const std::string& word : words) {
            if (word.empty()) {
                continue;
            }
            const std::optional<Placement> place = placementOf(grid, n, word);
            if (!place) {
                continue;
            }
            ++found;
            letters += static_cast<int>(word.size());
            const std::uint32_t end =
                (place->isVertical ? place->row : place->column) + word.size() - 1;
            EXPECT_LT(end, n - 1) << word << " reaches the last column or row";
            (place->isVertical ? isVerticalSeen : isHorizontalSeen) = true;
        }
        EXPECT_EQ(placementOf(grid, n, "opqrst"), std::nullopt);
        EXPECT_EQ(placed, found);
        EXPECT_EQ(countCells(grid, n, [](char cell) { return !isCapital(cell); }), letters);
        EXPECT_TRUE(isCapital(grid[n - 1][n - 1]));
    }
    EXPECT_TRUE(isVerticalSeen);
    EXPECT_TRUE(isHorizontalSeen);
    unpinTime();
}

TEST(ConsoleCreateGlyphgrid, WordsSharingLettersNeverShareACell) {
    // Every word has three of the same three letters, so a word laid over another where their
    // letters agree would leave fewer word cells than three per placed word.
    constexpr std::uint32_t n = 7;
    const std::vector<std::string> words = {"abc", "bca", "cab", "acb", "bac", "cba", "aba"};
    std::uint32_t mostPlaced = 0;
    for (std::time_t second = 1; second <= 300; ++second) {
        SCOPED_TRACE(second);
        pinTime(second);
        LetterGrid grid;
        const std::uint32_t placed = build(grid, n, words);
        mostPlaced = std::max(mostPlaced, placed);
        EXPECT_EQ(countCells(grid, n, [](char cell) { return !isCapital(cell); }),
                  static_cast<int>(3 * placed));
    }
    EXPECT_GE(mostPlaced, 5u) << "too few words placed for overlaps to show";
    unpinTime();
}

TEST(ConsoleCreateGlyphgrid, UnplacedWordLeavesTheGridAsItWas) {
    // "xyz" fills the side of 3 and never fits; half of the seconds try it transposed. The
    // words before it must lie where they lie without it.
    for (std::time_t second = 1; second <= 100; ++second) {
        SCOPED_TRACE(second);
        pinTime(second);
        LetterGrid without;
        LetterGrid with;
        const std::uint32_t placed = build(without, 3, {"ab", "cd"});
        EXPECT_EQ(build(with, 3, {"ab", "cd", "xyz"}), placed);
        EXPECT_EQ(wordCells(with, 3), wordCells(without, 3));
    }
    unpinTime();
}

TEST(ConsoleCreateGlyphgrid, SidesOutsideTheGridPlaceNothingAndClearAll) {
    // Outside the callers' contract, but neither may divide by zero or run past the storage.
    for (const std::uint32_t n : {0u, GRID_CAPACITY + 1, 1000u}) {
        SCOPED_TRACE(n);
        LetterGrid grid;
        fillGrid(grid, '.');
        pinTime(5);
        EXPECT_EQ(build(grid, n, {"ab", "", "c"}), 0u);
        EXPECT_TRUE(isOutsideClear(grid, 0));
        unpinTime();
    }
}

// ---- Printer --------------------------------------------------------------------------------

TEST(ShowGlyphgrid, PrintsOnlyTheSquareLineByLine) {
    LetterGrid grid;
    fillGrid(grid, '#');
    std::memcpy(grid[0], "CAT", 3);
    std::memcpy(grid[1], "DOG", 3);
    std::memcpy(grid[2], "EMU", 3);

    testing::internal::CaptureStdout();
    showGlyphgrid(grid, 3);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "CAT\nDOG\nEMU\n");

    testing::internal::CaptureStdout();
    showGlyphgrid(grid, 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// With the list's letter table, each letter code is printed as its letter.
TEST(ShowGlyphgrid, PrintsTheLettersOfTheTable) {
    LetterTable letters;
    LetterGrid grid;
    fillGrid(grid, '#');
    const char row0[] = {'B', static_cast<char>(letterCode(&letters, U'Ä')), 'R'};
    const char row1[] = {static_cast<char>(letterCode(&letters, U'Ж')), 'U', 'K'};
    std::memcpy(grid[0], row0, 3);
    std::memcpy(grid[1], row1, 3);
    testing::internal::CaptureStdout();
    showGlyphgrid(grid, 2, &letters);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "BÄ\nЖU\n");
}

}  // namespace
