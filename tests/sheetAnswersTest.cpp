// The answer key's locator: the squares under a line agree with the game's own collision test,
// and the occurrences are exactly the lines whose letters spell a listed word in index order.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "raylib.h"
#include "sheetAnswers.h"

namespace {

constexpr float SQUARE_PIXELS = 40.0f;  // the game's squares; its circles have half that radius

// Squares are numbered row by row from the top left, so the remainder gives the column and the
// quotient the row. With side 20, square 21 is column 1, row 1, centred at (60, 60).
Vector2 centreOf(std::uint32_t side, std::uint32_t square) {
    return Vector2{(square % side) * SQUARE_PIXELS + SQUARE_PIXELS / 2,
                   (square / side) * SQUARE_PIXELS + SQUARE_PIXELS / 2};
}

// What the game collects for a line between two square centres: every square whose circle the
// segment touches, in index order.
std::vector<std::uint32_t> gameSquares(std::uint32_t side, std::uint32_t from, std::uint32_t to) {
    std::vector<std::uint32_t> squares;
    // The ascending scan makes the result independent of the line's direction, and lets it be
    // compared element by element with what squaresUnderLine returns.
    for (std::uint32_t square = 0; square < side * side; ++square) {
        // A line from square 0 to its lower right neighbour passes about 28 pixels from the
        // centres of the two squares beside it, beyond the radius of 20, so a diagonal collects
        // only the squares it runs through.
        if (CheckCollisionCircleLine(centreOf(side, square), SQUARE_PIXELS / 2,
                                     centreOf(side, from), centreOf(side, to))) {
            squares.push_back(square);
        }
    }
    return squares;
}

TEST(SheetAnswers, SquaresUnderEveryLineBetweenCentresAreTheGamesOwn) {
    const std::uint32_t side = GRID_SIZE;
    // Ordered pairs cover both directions of each line and also from == to, where the line is a
    // single point. The ASSERT stops at the first pair that differs.
    for (std::uint32_t from = 0; from < side * side; ++from) {
        for (std::uint32_t to = 0; to < side * side; ++to) {
            ASSERT_EQ(squaresUnderLine(side, from, to), gameSquares(side, from, to))
                << "from " << from << " to " << to;
        }
    }
}

// A small grid given as rows of text; '.' squares spell nothing.
struct GridFixture {
    LetterGrid grid{};
    WordList words{};
    std::uint32_t side = 0;
    std::uint32_t count = 0;

    // The number of rows is also the side, so each row must hold at least that many characters:
    // memcpy takes exactly `side` bytes and no terminator.
    GridFixture(const std::vector<std::string>& rows, const std::vector<std::string>& list) {
        side = static_cast<std::uint32_t>(rows.size());
        for (std::uint32_t r = 0; r < side; ++r) {
            std::memcpy(grid[r], rows[r].data(), side);
        }
        for (const std::string& word : list) {
            // Duplicates are stored as given, each in its own entry, and count ends as the length
            // of the list.
            std::snprintf(words[count++], MAX_WORD_LENGTH, "%s", word.c_str());
        }
    }

    // Keeps only the squares of each occurrence, in the order received, so a case can state its
    // result as plain numbers.
    std::vector<std::vector<std::uint32_t>> located() const {
        std::vector<std::vector<std::uint32_t>> sets;
        for (const Occurrence& occurrence : locateOccurrences(grid, side, words, count)) {
            sets.push_back(occurrence.squares);
        }
        return sets;
    }
};

struct LocateCase {
    const char* name;
    std::vector<std::string> rows;
    std::vector<std::string> words;
    std::vector<std::vector<std::uint32_t>> expected;  // square sets, in the locator's order
};

// All grids here are 5 x 5: one step right adds 1, down 5, down right 6 and down left 4. Letters
// are read by rising index, so TAC in squares 0 to 2 never reads as CAT, whichever end the line
// starts from. In the LION case the line from 0 to 16 also touches 5 and 11. A word listed twice
// gives one set, and in the last case CA comes first although ATS is listed before it.
const LocateCase locateCases[] = {
    {"a row read left to right, ending at the last column", {"..CAT", ".....", ".....",
                                                             ".....", "....."},
     {"CAT"}, {{2, 3, 4}}},
    {"a column read top to bottom, ending at the last row", {".....", ".....", "C....",
                                                             "A....", "T...."},
     {"CAT"}, {{10, 15, 20}}},
    {"right to left and bottom to top are not read", {"TAC..", "....T", "....A", "....C",
                                                      "....."},
     {"CAT"}, {}},
    {"a diagonal down to the right", {"C....", ".A...", "..T..", ".....", "....."},
     {"CAT"}, {{0, 6, 12}}},
    {"a diagonal down to the left, read from its upper end", {"....C", "...A.", "..T..",
                                                              ".....", "....."},
     {"CAT"}, {{4, 8, 12}}},
    {"a diagonal read from its lower end is not", {"....T", "...A.", "..C..", ".....",
                                                   "....."},
     {"CAT"}, {}},
    {"a steeper line touching two squares a column", {"L....", "I....", ".O...", ".N...",
                                                      "....."},
     {"LION"}, {{0, 5, 11, 16}}},
    {"a one-letter word at each of its squares", {"A...A", ".....", "..A..", ".....", "....."},
     {"A"}, {{0}, {4}, {12}}},
    {"a word listed twice, and two words sharing squares", {"CATS.", ".....", ".....",
                                                            ".....", "....."},
     {"CAT", "CATS", "CAT"}, {{0, 1, 2}, {0, 1, 2, 3}}},
    {"a copy of the word beside the placed one", {"DOG..", "DOG..", ".....", ".....", "....."},
     {"DOG"}, {{0, 1, 2}, {5, 6, 7}}},
    {"a line one square too long spells nothing", {"CATS.", ".....", ".....", ".....", "....."},
     {"ATS", "CA"}, {{0, 1}, {1, 2, 3}}},
};

TEST(SheetAnswers, LocatesExactlyTheLinesThatSpellAListedWord) {
    for (const LocateCase& c : locateCases) {
        SCOPED_TRACE(c.name);
        // Comparing the whole nested vector makes a missing, extra, repeated or reordered set
        // fail.
        EXPECT_EQ(GridFixture(c.rows, c.words).located(), c.expected);
    }
}

TEST(SheetAnswers, AGridLargerThanTheCapacityLocatesNothing) {
    static LetterGrid grid;
    static WordList words;
    // With 'A' in every square and "A" as the word, any square that was searched would give an
    // occurrence.
    std::memset(grid, 'A', sizeof grid);
    std::snprintf(words[0], MAX_WORD_LENGTH, "A");
    EXPECT_TRUE(locateOccurrences(grid, GRID_CAPACITY + 1, words, 1).empty());
    // The same grid and word at side 3 give one occurrence for each of the 9 squares, so the empty
    // result above comes from the size alone.
    EXPECT_EQ(locateOccurrences(grid, 3, words, 1).size(), 9u);
}

}  // namespace
