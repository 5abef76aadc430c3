// The locator of the cheat mode and the answer key: the squares under a line agree with the
// game's own collision test at every square size, and at each level the occurrences are
// exactly the runs along its directions and the lines the game reads as a listed word.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "raylib.h"
#include "grid/directions.h"
#include "grid/occurrences.h"

namespace {

// The game's window geometry at `side`: squares of WINDOW_SIZE / side pixels, each with a circle
// of half that (in whole pixels) around the point that far from its corner.
struct GameSquares {
    std::uint32_t side;
    float pixels() const { return static_cast<float>(WINDOW_SIZE / side); }
    float radius() const { return static_cast<float>(WINDOW_SIZE / side / 2); }
    Vector2 centre(std::uint32_t square) const {
        return Vector2{(square % side) * pixels() + radius(), (square / side) * pixels() + radius()};
    }
    // What the game collects for a line between two square centres: every square whose circle
    // the segment touches, in index order.
    std::vector<std::uint32_t> under(std::uint32_t from, std::uint32_t to) const {
        std::vector<std::uint32_t> squares;
        for (std::uint32_t square = 0; square < side * side; ++square) {
            if (CheckCollisionCircleLine(centre(square), radius(), centre(from), centre(to))) {
                squares.push_back(square);
            }
        }
        return squares;
    }
};

// Every line between two centres at the default side and at two whose squares are an odd
// number of pixels wide (53 and 61, circles half a pixel smaller); lines from a few squares at
// side 30.
TEST(Occurrences, SquaresUnderEveryLineBetweenCentresAreTheGamesOwn) {
    for (const std::uint32_t side : {20u, 15u, 13u}) {
        SCOPED_TRACE(side);
        const GameSquares game{side};
        for (std::uint32_t from = 0; from < side * side; ++from) {
            for (std::uint32_t to = 0; to < side * side; ++to) {
                ASSERT_EQ(squaresUnderLine(side, from, to), game.under(from, to))
                    << "from " << from << " to " << to;
            }
        }
    }
    const GameSquares game{30};
    for (const std::uint32_t from : {0u, 29u, 31u, 465u, 899u}) {
        for (std::uint32_t to = 0; to < 900; ++to) {
            ASSERT_EQ(squaresUnderLine(30, from, to), game.under(from, to))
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

    GridFixture(const std::vector<std::string>& rows, const std::vector<std::string>& list) {
        side = static_cast<std::uint32_t>(rows.size());
        for (std::uint32_t r = 0; r < side; ++r) {
            std::memcpy(grid[r], rows[r].data(), side);
        }
        for (const std::string& word : list) {
            std::snprintf(words[count++], MAX_WORD_LENGTH, "%s", word.c_str());
        }
    }

    std::vector<std::vector<std::uint32_t>> located(std::uint32_t level = 1,
                                                    OccurrenceLines lines = LINES_ACCEPTED) const {
        std::vector<std::vector<std::uint32_t>> sets;
        for (const Occurrence& occurrence :
             locateOccurrences(grid, side, words, count, level, lines)) {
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

TEST(Occurrences, AtLevel1LocatesExactlyTheLinesThatSpellAListedWordInIndexOrder) {
    for (const LocateCase& c : locateCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GridFixture(c.rows, c.words).located(), c.expected);
    }
}

// CAT from the middle of a 5 x 5 grid in each of the eight directions, and whether each kind of
// line locates it at each level: the runs along the level's directions (1: right and down;
// 2: also down-right and up-right; 3: all eight), and the lines the game accepts (index order
// at level 1, which also reads both diagonals from their upper end; either end at 2 and 3).
struct DirectionCase {
    const char* name;
    std::vector<std::string> rows;
    std::vector<std::uint32_t> squares;
    bool isRun[3];       // at levels 1, 2, 3
    bool isAccepted[3];
};

const DirectionCase directionCases[] = {
    {"right", {".....", ".....", "..CAT", ".....", "....."}, {12, 13, 14},
     {true, true, true}, {true, true, true}},
    {"down", {".....", ".....", "..C..", "..A..", "..T.."}, {12, 17, 22},
     {true, true, true}, {true, true, true}},
    {"down to the right", {".....", ".....", "..C..", "...A.", "....T"}, {12, 18, 24},
     {false, true, true}, {true, true, true}},
    {"up to the right", {"....T", "...A.", "..C..", ".....", "....."}, {4, 8, 12},
     {false, true, true}, {false, true, true}},
    {"left", {".....", ".....", "TAC..", ".....", "....."}, {10, 11, 12},
     {false, false, true}, {false, true, true}},
    {"up", {"..T..", "..A..", "..C..", ".....", "....."}, {2, 7, 12},
     {false, false, true}, {false, true, true}},
    {"up to the left", {"T....", ".A...", "..C..", ".....", "....."}, {0, 6, 12},
     {false, false, true}, {false, true, true}},
    {"down to the left", {".....", ".....", "..C..", ".A...", "T...."}, {12, 16, 20},
     {false, false, true}, {true, true, true}},
};

TEST(Occurrences, EachLevelLocatesItsDirectionsAndAcceptsLinesFromEitherEnd) {
    for (const DirectionCase& c : directionCases) {
        const GridFixture fixture(c.rows, {"CAT"});
        for (std::uint32_t level = 1; level <= 3; ++level) {
            SCOPED_TRACE(std::string(c.name) + " at level " + std::to_string(level));
            using Sets = std::vector<std::vector<std::uint32_t>>;
            EXPECT_EQ(fixture.located(level, LINES_IN_DIRECTIONS),
                      c.isRun[level - 1] ? Sets{c.squares} : Sets{});
            EXPECT_EQ(fixture.located(level, LINES_ACCEPTED),
                      c.isAccepted[level - 1] ? Sets{c.squares} : Sets{});
        }
    }
}

// A grid, its words and a level, and the square lists a locator gives there.
struct LevelCase {
    const char* name;
    std::vector<std::string> rows;
    std::vector<std::string> words;
    std::uint32_t level;
    std::vector<std::vector<std::uint32_t>> expected;
};

TEST(Occurrences, BeyondTheDirectionsLinesAreReadAlongTheLine) {
    const LevelCase cases[] = {
        // Read along the line from its upper end: L, I, O, N (index order gives the same).
        {"a steep line from its upper end", {"L....", "I....", ".O...", ".N...", "....."},
         {"LION"}, 2, {{0, 5, 11, 16}}},
        {"the same line read from its lower end", {"N....", "O....", ".I...", ".L...", "....."},
         {"LION"}, 2, {{0, 5, 11, 16}}},
        {"which level 1 does not read", {"N....", "O....", ".I...", ".L...", "....."},
         {"LION"}, 1, {}},
        // Up to the right and shallow: along the line the squares come L, I, O, N, which index
        // order (O, N first, in the upper row) does not give.
        {"a shallow line up to the right", {".....", ".....", ".....", "..ON.", "LI..."},
         {"LION"}, 2, {{17, 18, 20, 21}}},
        {"which index order reads as ONLI", {".....", ".....", ".....", "..ON.", "LI..."},
         {"LION"}, 1, {}},
        {"a one-letter word once at each square", {"A...A", ".....", "..A..", ".....", "....."},
         {"A"}, 3, {{0}, {4}, {12}}},
        {"a palindrome once", {"ABA..", ".....", ".....", ".....", "....."}, {"ABA"}, 3,
         {{0, 1, 2}}},
    };
    for (const LevelCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GridFixture(c.rows, c.words).located(c.level, LINES_ACCEPTED), c.expected);
    }
}

// The placed word in each direction of levels 2 and 3, from a square near each corner (so that
// it runs the whole way across a small grid) on grids of several sizes: the key's place is the
// word's squares in the order it reads, first letter first. At level 2 the four directions of
// level 3 alone (each a level-2 direction backwards) are not read.
TEST(Occurrences, APlacedWordIsLocatedInEachDirectionOfItsLevelInTheOrderItReads) {
    const std::string word = "HORSE";
    for (const std::uint32_t side : {5u, 12u, 30u}) {
        for (std::uint32_t k = 0; k < DIRECTION_COUNT; ++k) {
            const Direction step = DIRECTIONS[k];
            const std::uint32_t row = step.rowStep < 0 ? side - 1 : step.rowStep > 0 ? 0 : side / 2;
            const std::uint32_t column =
                step.columnStep < 0 ? side - 1 : step.columnStep > 0 ? 0 : side / 2;
            GridFixture fixture(std::vector<std::string>(side, std::string(side, '.')), {word});
            std::vector<std::uint32_t> squares;
            for (std::uint32_t i = 0; i < word.size(); ++i) {
                const std::uint32_t r = row + i * step.rowStep;
                const std::uint32_t c = column + i * step.columnStep;
                fixture.grid[r][c] = word[i];
                squares.push_back(r * side + c);
            }
            for (const std::uint32_t level : {2u, 3u}) {
                SCOPED_TRACE("side " + std::to_string(side) + ", direction " +
                             std::to_string(k) + ", level " + std::to_string(level));
                const std::vector<Occurrence> placed = locatePlacedWords(
                    fixture.grid, side, fixture.words, fixture.count, level);
                if (k >= directionCountOf(level)) {
                    EXPECT_TRUE(placed.empty());
                    continue;
                }
                ASSERT_EQ(placed.size(), 1u);
                EXPECT_EQ(placed[0].squares, squares);
                EXPECT_EQ(placed[0].first, squares.front());
                EXPECT_EQ(placed[0].last, squares.back());
            }
        }
    }
}

// Two copies of a word never share a place: each takes a place of its own while there is one,
// and a copy left without one gets none. Nor do a palindrome read from either end, or a word
// and its reverse at level 3, which read the same squares.
TEST(Occurrences, CopiesOfAPlacedWordAreLocatedAtPlacesOfTheirOwn) {
    // Each located word's squares, in list order.
    const LevelCase cases[] = {
        {"a word listed twice and placed twice", {"CAT..", ".....", "..T..", "..A..", "..C.."},
         {"CAT", "CAT"}, 3, {{0, 1, 2}, {22, 17, 12}}},
        {"a word listed twice and placed once", {"CAT..", ".....", ".....", ".....", "....."},
         {"CAT", "CAT"}, 3, {{0, 1, 2}}},
        {"a palindrome listed twice and placed once", {"ABA..", ".....", ".....", ".....",
                                                       "....."},
         {"ABA", "ABA"}, 3, {{0, 1, 2}}},
        {"a word and its reverse on the same squares", {"TAC..", ".....", ".....", ".....",
                                                        "....."},
         {"CAT", "TAC"}, 3, {{2, 1, 0}}},
        {"a word and its reverse on squares of their own", {"TAC..", ".....", "CAT..", ".....",
                                                            "....."},
         {"CAT", "TAC"}, 3, {{2, 1, 0}, {12, 11, 10}}},
    };
    for (const LevelCase& c : cases) {
        SCOPED_TRACE(c.name);
        const GridFixture fixture(c.rows, c.words);
        std::vector<std::vector<std::uint32_t>> located;
        for (const Occurrence& place :
             locatePlacedWords(fixture.grid, fixture.side, fixture.words, fixture.count, c.level)) {
            located.push_back(place.squares);
        }
        EXPECT_EQ(located, c.expected);
    }
}

TEST(Occurrences, AGridLargerThanTheCapacityLocatesNothing) {
    static LetterGrid grid;
    static WordList words;
    std::memset(grid, 'A', sizeof grid);
    std::snprintf(words[0], MAX_WORD_LENGTH, "A");
    EXPECT_TRUE(locateOccurrences(grid, GRID_CAPACITY + 1, words, 1, 1, LINES_ACCEPTED).empty());
    EXPECT_EQ(locateOccurrences(grid, 3, words, 1, 1, LINES_ACCEPTED).size(), 9u);
}

}  // namespace
