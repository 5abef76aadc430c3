// Tests of the game's placement: the generator's grid where it places every word, and a placed
// grid for every list that fits where it does not, the same one for the same seed.
#include "grid/placement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "game.h"
#include "gridHelpers.h"
#include "input.h"
#include "grid/occurrences.h"
#include "placementLists.h"

namespace {

constexpr std::uint32_t SIDE = GRID_SIZE;

// The words of a list kept beside the tests (tests/lists/) or of examples/, read as the game
// reads them.
std::vector<std::string> listWords(const std::string& relativePath) {
    const char* sourceDir = std::getenv("GLYPHGRID_SOURCE_DIR");
    const std::filesystem::path path =
        std::filesystem::path(sourceDir != nullptr ? sourceDir : ".") / relativePath;
    std::FILE* file = std::fopen(path.c_str(), "r");
    EXPECT_NE(file, nullptr) << path;
    if (file == nullptr) {
        return {};
    }
    static WordList list;
    const std::uint32_t count = readWords(file, list, MAX_WORDS);
    std::fclose(file);
    return std::vector<std::string>(list, list + count);
}

struct Built {
    std::uint32_t placed;
    std::vector<std::string> rows;
};

Built generated(std::uint32_t seed, const std::vector<std::string>& words, std::uint32_t n = SIDE) {
    const Words list = wordListOf(words);
    LetterGrid grid;
    seedGlyphgrid(seed);
    const std::uint32_t placed = createGlyphgrid(grid, n, list.rows, list.count);
    return {placed, squareRows(grid, n)};
}

Built placed(std::uint32_t seed, const std::vector<std::string>& words, std::uint32_t n = SIDE,
             std::uint32_t searchSteps = SEARCH_STEP_LIMIT) {
    const Words list = wordListOf(words);
    LetterGrid grid;
    seedGlyphgrid(seed);
    const std::uint32_t count = buildGlyphgridWithin(grid, n, list.rows, list.count, searchSteps);
    return {count, squareRows(grid, n)};
}

LetterGrid& gridOf(const Built& built, LetterGrid& grid) {
    for (std::size_t row = 0; row < built.rows.size(); ++row) {
        std::memcpy(grid[row], built.rows[row].data(), built.rows[row].size());
    }
    return grid;
}

// The words of `words` that read somewhere in the grid left to right or top to bottom.
int wordsReading(const Built& built, const std::vector<std::string>& words) {
    LetterGrid grid;
    gridOf(built, grid);
    const auto n = static_cast<std::uint32_t>(built.rows.size());
    int count = 0;
    for (const std::string& word : words) {
        count += occurrences(grid, n, word) > 0 ? 1 : 0;
    }
    return count;
}

int capitals(const Built& built) {
    LetterGrid grid;
    gridOf(built, grid);
    return countCells(grid, static_cast<std::uint32_t>(built.rows.size()), isCapital);
}

// 25 words of 20 random capitals: at most one can cross another, so they never all fit.
std::vector<std::string> randomLongWords() {
    std::mt19937 random(25);
    std::vector<std::string> words(25, std::string(20, 'A'));
    for (std::string& word : words) {
        for (char& letter : word) {
            letter = static_cast<char>('A' + random() % 26);
        }
    }
    return words;
}

// ---- The generator's grid stays ---------------------------------------------------------------

struct SeededList {
    const char* name;
    const char* path;
    std::uint32_t seed;
};

// Seconds at which the generator places the whole list at its first build.
const SeededList placedAtOnce[] = {
    {"fruits", "examples/fruits.txt", 1766300000},
    {"animals", "examples/animals.txt", 1766300003},
    {"thirty animals", "tests/lists/animals30.txt", 1766300007},
};

TEST(BuildGlyphgrid, KeepsTheGeneratorsGridWhenItPlacesEveryWord) {
    for (const SeededList& c : placedAtOnce) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> words = listWords(c.path);
        const Built expected = generated(c.seed, words);
        ASSERT_EQ(expected.placed, words.size()) << "the generator now fails at this second";
        const Built built = placed(c.seed, words);
        EXPECT_EQ(built.placed, words.size());
        EXPECT_EQ(built.rows, expected.rows);
    }
}

// A word no layout can hold ends the build at once, with the generator's first grid.
TEST(BuildGlyphgrid, AWordThatNeverFitsGivesTheFirstBuild) {
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"21 letters", {"CAT", "ABCDEFGHIJKLMNOPQRSTU", "DOG"}},
        {"empty word", {"CAT", "", "DOG"}},
    };
    for (const auto& [name, words] : cases) {
        SCOPED_TRACE(name);
        const Built expected = generated(1766300000, words);
        const Built built = placed(1766300000, words);
        EXPECT_EQ(built.placed, 2u);
        EXPECT_EQ(built.placed, expected.placed);
        EXPECT_EQ(built.rows, expected.rows);
    }
}

TEST(BuildGlyphgrid, ASideAboveCapacityTouchesNothing) {
    const Words list = wordListOf({"CAT"});
    LetterGrid grid;
    fillGrid(grid, '.');
    EXPECT_EQ(buildGlyphgrid(grid, GRID_CAPACITY + 1, list.rows, list.count), 0u);
    EXPECT_EQ(countCells(grid, GRID_CAPACITY, [](char cell) { return cell == '.'; }),
              static_cast<int>(GRID_CAPACITY * GRID_CAPACITY));
}

// ---- Lists the generator fails ----------------------------------------------------------------

// Seconds at which the generator's first build leaves words out.
const SeededList failedAtFirst[] = {
    {"thirty animals", "tests/lists/animals30.txt", 1766300001},
    {"sixty common words", "tests/lists/common60.txt", 1766300000},
    {"sixty common words, later", "tests/lists/common60.txt", 1766300005},
    {"a hundred three-letter words", "tests/lists/threeLetters100.txt", 1766300000},
    {"a hundred three-letter words, later", "tests/lists/threeLetters100.txt", 1766300002},
};

TEST(BuildGlyphgrid, PlacesEveryWordOfAListTheGeneratorFails) {
    for (const SeededList& c : failedAtFirst) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> words = listWords(c.path);
        ASSERT_LT(generated(c.seed, words).placed, words.size())
            << "the generator now places this list at this second";
        const Built built = placed(c.seed, words);
        EXPECT_EQ(built.placed, words.size());
        EXPECT_EQ(wordsReading(built, words), static_cast<int>(words.size()));
        EXPECT_EQ(capitals(built), static_cast<int>(SIDE * SIDE));
    }
}

TEST(BuildGlyphgrid, TheSameSeedGivesTheSameGrid) {
    for (const SeededList& c : failedAtFirst) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> words = listWords(c.path);
        const Built first = placed(c.seed, words);
        EXPECT_EQ(placed(c.seed, words).rows, first.rows);
        // Another second gives another grid: the search draws from rand, not from a fixed order.
        EXPECT_NE(placed(c.seed + 100, words).rows, first.rows);
    }
}

// Words that must cross and pack: 400 letters of random four-letter words in 400 squares leave
// no room unless words share letters.
TEST(BuildGlyphgrid, PacksADenseListByCrossingWords) {
    std::mt19937 random(4);
    std::vector<std::string> words(100, std::string(4, 'A'));
    for (std::string& word : words) {
        for (char& letter : word) {
            letter = static_cast<char>('A' + random() % 26);
        }
    }
    const Built built = placed(1766300000, words);
    EXPECT_EQ(built.placed, words.size());
    EXPECT_EQ(wordsReading(built, words), static_cast<int>(words.size()));
}

// ---- Lists that cannot be placed --------------------------------------------------------------

struct UnplaceableCase {
    const char* name;
    std::uint32_t n;
    std::vector<std::string> words;
    std::uint32_t searchSteps;
};

const UnplaceableCase unplaceableCases[] = {
    // Two rows (or two columns) take every square, and a row and a column share a letter.
    {"three words of two letters with no letter in common, side 2", 2, {"AB", "CD", "EF"},
     SEARCH_STEP_LIMIT},
    {"25 random 20-letter words", SIDE, randomLongWords(), SEARCH_STEP_LIMIT},
    {"the same within a small bound", SIDE, randomLongWords(), 20000},
};

TEST(BuildGlyphgrid, AListThatCannotBePlacedGivesTheMostWordsPlaced) {
    for (const UnplaceableCase& c : unplaceableCases) {
        SCOPED_TRACE(c.name);
        const Built first = generated(1766300000, c.words, c.n);
        const Built built = placed(1766300000, c.words, c.n, c.searchSteps);
        EXPECT_LT(built.placed, c.words.size());
        EXPECT_GE(built.placed, first.placed);
        // The grid holds the words it counts, and fill letters elsewhere.
        EXPECT_GE(wordsReading(built, c.words), static_cast<int>(built.placed));
        EXPECT_EQ(capitals(built), static_cast<int>(c.n * c.n));
    }
}

// ---- Levels, sizes and tight lists ------------------------------------------------------------

}  // namespace

namespace placementLists {
void PrintTo(const NamedList& list, std::ostream* out) {
    *out << list.name;
}
}  // namespace placementLists

namespace {
namespace levels {

// Counts one run of the locator in counts[d], d its direction in DIRECTIONS (0 for one letter).
void countRun(const OccurrenceLine& line, void* context) {
    auto& run = *static_cast<std::pair<std::uint32_t, std::vector<int>*>*>(context);
    const std::uint32_t side = run.first;
    const auto rowStep = static_cast<int>(line.last / side) - static_cast<int>(line.first / side);
    const auto columnStep = static_cast<int>(line.last % side) - static_cast<int>(line.first % side);
    const int row = rowStep > 0 ? 1 : rowStep < 0 ? -1 : 0;
    const int column = columnStep > 0 ? 1 : columnStep < 0 ? -1 : 0;
    for (std::uint32_t d = 0; d < DIRECTION_COUNT; ++d) {
        if ((DIRECTIONS[d].rowStep == row && DIRECTIONS[d].columnStep == column) ||
            (row == 0 && column == 0 && d == 0)) {
            ++(*run.second)[d];
            return;
        }
    }
}

// The places where `word` reads in one of `level`'s directions, counted per direction: the
// runs the game's own locator finds.
std::vector<int> readingsByDirection(const Built& built, const std::string& word,
                                     std::uint32_t level) {
    const auto n = static_cast<std::uint32_t>(built.rows.size());
    LetterGrid grid;
    gridOf(built, grid);
    const Words list = wordListOf({word});
    std::vector<int> counts(DIRECTION_COUNT, 0);
    std::pair<std::uint32_t, std::vector<int>*> run(n, &counts);
    visitOccurrences(grid, n, list.rows, 1, level, LINES_IN_DIRECTIONS, countRun, &run);
    return counts;
}

Built placedAt(std::uint32_t seed, const std::vector<std::string>& words, std::uint32_t n,
               std::uint32_t level, PlacementStats* stats = nullptr,
               std::uint32_t searchSteps = SEARCH_STEP_LIMIT) {
    const Words list = wordListOf(words);
    LetterGrid grid;
    seedGlyphgrid(seed);
    const std::uint32_t count =
        buildGlyphgridWithin(grid, n, list.rows, list.count, searchSteps, stats, level);
    return {count, squareRows(grid, n)};
}

// Every word reads in one of the level's directions and every other square is a fill capital
// (the words here are capitals too).
void expectLaidOut(const Built& built, const std::vector<std::string>& words, std::uint32_t n,
                   std::uint32_t level) {
    ASSERT_EQ(built.placed, words.size());
    ASSERT_EQ(built.rows.size(), n);
    for (const std::string& word : words) {
        const std::vector<int> counts = readingsByDirection(built, word, level);
        int total = 0;
        for (const int count : counts) {
            total += count;
        }
        EXPECT_GT(total, 0) << word << " does not read in the grid";
    }
    EXPECT_EQ(capitals(built), static_cast<int>(n * n));
}

constexpr std::uint32_t NUMBERS = 20;
constexpr std::uint32_t FIRST_NUMBER = 1766300000;

class TightList : public testing::TestWithParam<placementLists::NamedList> {};

// Lists that pack the grid tight, each placed at 20 puzzle numbers in a row; the search before
// the packing gave up on most of them.
TEST_P(TightList, IsPlacedAtEveryNumber) {
    const std::vector<std::string>& words = GetParam().words;
    for (std::uint32_t number = FIRST_NUMBER; number < FIRST_NUMBER + NUMBERS; ++number) {
        SCOPED_TRACE(number);
        expectLaidOut(placedAt(number, words, SIDE, 1), words, SIDE, 1);
    }
}

std::vector<placementLists::NamedList> tightListsAndEnglish() {
    std::vector<placementLists::NamedList> lists = placementLists::tightLists();
    lists.push_back({"32 English 10-letter words", listWords("tests/lists/english10x32.txt")});
    return lists;
}

INSTANTIATE_TEST_SUITE_P(Placement, TightList, testing::ValuesIn(tightListsAndEnglish()),
                         [](const testing::TestParamInfo<placementLists::NamedList>& listInfo) {
                             std::string name;
                             for (const char c : listInfo.param.name) {
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

struct LevelCase {
    std::uint32_t level;
    std::uint32_t n;
    const char* path;
};

const LevelCase levelCases[] = {
    {2, 15, "tests/lists/animals30.txt"},     {3, 15, "tests/lists/animals30.txt"},
    {2, 20, "tests/lists/common60.txt"},      {3, 20, "tests/lists/common60.txt"},
    {2, 30, "tests/lists/common60.txt"},      {3, 30, "tests/lists/threeLetters100.txt"},
    {2, 30, "tests/lists/threeLetters100.txt"}, {3, 20, "tests/lists/threeLetters100.txt"},
    {1, 30, "tests/lists/longAndShort100.txt"}, {1, 15, "tests/lists/animals30.txt"},
    {3, 12, "examples/fruits.txt"},           {2, 8, "examples/animals.txt"},
};

TEST(BuildGlyphgridAtLevels, PlacesListsOfEverySizeInTheLevelsDirections) {
    for (const LevelCase& c : levelCases) {
        const std::vector<std::string> words = listWords(c.path);
        for (std::uint32_t number = FIRST_NUMBER; number < FIRST_NUMBER + 3; ++number) {
            SCOPED_TRACE(std::string(c.path) + " level " + std::to_string(c.level) + " side " +
                         std::to_string(c.n) + " number " + std::to_string(number));
            expectLaidOut(placedAt(number, words, c.n, c.level), words, c.n, c.level);
        }
    }
}

TEST(BuildGlyphgridAtLevels, OneListLevelSideAndNumberGiveOneGrid) {
    const std::vector<std::string> words = listWords("tests/lists/animals30.txt");
    const std::vector<std::string> tight = placementLists::randomWords(34, 10, 3410);
    for (const std::uint32_t level : {2u, 3u}) {
        SCOPED_TRACE(level);
        const Built first = placedAt(FIRST_NUMBER, words, 15, level);
        EXPECT_EQ(placedAt(FIRST_NUMBER, words, 15, level).rows, first.rows);
        EXPECT_NE(placedAt(FIRST_NUMBER + 1, words, 15, level).rows, first.rows);
        EXPECT_NE(placedAt(FIRST_NUMBER, words, 15, level == 2 ? 3 : 2).rows, first.rows);
        // The packing too draws only from rand().
        PlacementStats stats;
        const Built packed = placedAt(FIRST_NUMBER, tight, SIDE, level, &stats);
        EXPECT_EQ(stats.path, PlacementPath::PACKING);
        EXPECT_EQ(placedAt(FIRST_NUMBER, tight, SIDE, level).rows, packed.rows);
    }
}

// The directions in which the words of a grid read (a word reading in several counts once,
// in its first such direction).
std::vector<int> directionsOfWords(const Built& built, const std::vector<std::string>& words,
                                   std::uint32_t level) {
    std::vector<int> wordCounts(DIRECTION_COUNT, 0);
    for (const std::string& word : words) {
        const std::vector<int> counts = readingsByDirection(built, word, level);
        for (std::uint32_t d = 0; d < DIRECTION_COUNT; ++d) {
            if (counts[d] > 0) {
                ++wordCounts[d];
                break;
            }
        }
    }
    return wordCounts;
}

// Level 3 hides words in all eight directions, backwards too, level 2 on both diagonals; a
// tight list packed row by row still gets words turned backwards at level 3.
TEST(BuildGlyphgridAtLevels, WordsSpreadOverTheLevelsDirections) {
    struct Case {
        const char* name;
        std::vector<std::string> words;
        std::uint32_t n;
        std::uint32_t level;
        int leastPerDirection;  // words in each of the level's directions, at least
        int leastBackwards;     // words in the four backward directions, at least
    };
    const Case cases[] = {
        {"30 animals, level 3", listWords("tests/lists/animals30.txt"), 15, 3, 2, 12},
        {"60 common words, level 3", listWords("tests/lists/common60.txt"), 20, 3, 4, 24},
        {"30 animals, level 2", listWords("tests/lists/animals30.txt"), 15, 2, 4, 0},
        {"16 fruits, level 3", listWords("examples/fruits.txt"), 12, 3, 1, 6},
        {"34 random 10-letter words, level 3", placementLists::randomWords(34, 10, 3410), 20, 3,
         0, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Built built = placedAt(FIRST_NUMBER, c.words, c.n, c.level);
        expectLaidOut(built, c.words, c.n, c.level);
        const std::vector<int> counts = directionsOfWords(built, c.words, c.level);
        for (std::uint32_t d = 0; d < directionCountOf(c.level); ++d) {
            EXPECT_GE(counts[d], c.leastPerDirection) << "direction " << d;
        }
        EXPECT_GE(counts[4] + counts[5] + counts[6] + counts[7], c.leastBackwards);
    }
}

// A list no layout holds is refused within the counted work: the search's steps and the
// packing's share of them, and at levels 2 and 3 the same again for the level-1 build.
TEST(BuildGlyphgridAtLevels, AListThatCannotBePlacedIsRefusedWithinTheBound) {
    const std::vector<std::string> words = randomLongWords();
    constexpr std::uint32_t steps = 400000;
    for (const std::uint32_t level : {1u, 2u, 3u}) {
        SCOPED_TRACE(level);
        PlacementStats stats;
        const Built built = placedAt(FIRST_NUMBER, words, SIDE, level, &stats, steps);
        EXPECT_LT(built.placed, words.size());
        EXPECT_GE(wordsReading(built, words), 0);
        EXPECT_EQ(capitals(built), static_cast<int>(SIDE * SIDE));
        EXPECT_EQ(stats.verdict, PlacementVerdict::NOT_FOUND);
        const std::uint64_t builds = level == 1 ? 1 : 2;
        // One step over its bound at most for each word placed when the bound is reached.
        EXPECT_LE(stats.searchSteps, builds * (steps + 100000u));
        EXPECT_GT(stats.packingSteps, 0u);
        EXPECT_LE(stats.packingSteps,
                  builds * (steps * PACKING_SHARE / PACKING_SHARE_OF + 100000u));
    }
    // A search that tries every layout within its steps has settled it: nothing follows (on
    // a diagonal or backwards the three fit).
    PlacementStats stats;
    const Built built = placedAt(FIRST_NUMBER, {"AB", "CA", "BC"}, 2, 1, &stats);
    EXPECT_LT(built.placed, 3u);
    EXPECT_EQ(stats.verdict, PlacementVerdict::NO_LAYOUT);
    EXPECT_LT(stats.searchSteps, SEARCH_STEP_LIMIT / 4);
    EXPECT_EQ(stats.packingSteps, 0u);
    EXPECT_EQ(placedAt(FIRST_NUMBER, {"AB", "CA", "BC"}, 2, 2).placed, 3u);
}

// Lists whose letters cannot fit are refused at once, by counting, at every level: no search,
// no packing, one build for the grid shown with the refusal.
TEST(BuildGlyphgridAtLevels, AListWhoseLettersCannotFitIsRefusedWithoutASearch) {
    struct Case {
        const char* name;
        std::vector<std::string> words;
        std::uint32_t n;
        std::uint64_t squaresNeeded;
    };
    const Case cases[] = {
        // 72 letters, no two words with a letter in common, for 64 squares.
        {"nine 8-letter words sharing no letter",
         {"ABCDEFGH", "IJKLMNOP", "QRSTUVWX", "YZabcdef", "ghijklmn", "opqrstuv", "wxyz0123",
          "456789!#", "$%&()*+,"},
         8, 72},
        // Every word holds an A, so any two may cross, but the other letters need 3 squares each.
        {"letters repeated within their words",
         {"ABBB", "ACCC", "ADDD", "AEEE", "AFFF", "AGGG"}, 4, 19},
    };
    for (const Case& c : cases) {
        for (const std::uint32_t level : {1u, 2u, 3u}) {
            SCOPED_TRACE(std::string(c.name) + ", level " + std::to_string(level));
            PlacementStats stats;
            const Built built = placedAt(FIRST_NUMBER, c.words, c.n, level, &stats);
            EXPECT_LT(built.placed, c.words.size());
            ASSERT_EQ(built.rows.size(), c.n);
            EXPECT_EQ(stats.verdict, PlacementVerdict::TOO_MANY_LETTERS);
            EXPECT_EQ(stats.squaresNeeded, c.squaresNeeded);
            EXPECT_EQ(stats.searchSteps, 0u);
            EXPECT_EQ(stats.packingSteps, 0u);
            EXPECT_EQ(stats.builds, 1u);
        }
    }
    // At the edge: the 20 rows and columns of a 20 x 20 grid need every square, and are placed.
    const std::vector<std::string> lines = placementLists::gridLines(20, 2020);
    PlacementStats stats;
    EXPECT_EQ(placedAt(FIRST_NUMBER, lines, SIDE, 1, &stats).placed, lines.size());
    EXPECT_EQ(stats.verdict, PlacementVerdict::PLACED);
    const Words list = wordListOf(lines);
    EXPECT_LE(fewestSquaresNeeded(list.rows, list.count, 1), SIDE * SIDE);
    // A word longer than the side is named as such.
    placedAt(FIRST_NUMBER, {"CAT", "ELEPHANT"}, 5, 2, &stats);
    EXPECT_EQ(stats.verdict, PlacementVerdict::WORD_TOO_LONG);
}

// Lists that level 1 places at a number where the level's own searches give up: the level
// places them at that number too, in its own directions.
TEST(BuildGlyphgridAtLevels, WhatLevelOnePlacesEveryLevelPlacesAtTheSameNumber) {
    struct Case {
        std::uint32_t wordCount;
        std::uint32_t shortest;
        std::uint32_t longest;
        std::uint32_t n;
        std::uint32_t list;    // the list of its family (the benchmark's seeds)
        std::uint32_t number;
        std::uint32_t level;
    };
    const Case cases[] = {
        {18, 3, 8, 10, 30, FIRST_NUMBER + 2, 2},   {60, 6, 8, 20, 2, FIRST_NUMBER, 2},
        {60, 6, 8, 20, 4, FIRST_NUMBER, 3},        {60, 6, 8, 20, 6, FIRST_NUMBER + 1, 3},
        {100, 6, 12, 30, 7, FIRST_NUMBER, 2},      {100, 6, 12, 30, 7, FIRST_NUMBER, 3},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> words = placementLists::randomWordsOfLengths(
            c.wordCount, c.shortest, c.longest, c.n * 1000000 + c.wordCount * 1000 + c.list);
        SCOPED_TRACE(std::to_string(c.wordCount) + " words, list " + std::to_string(c.list) +
                     ", number " + std::to_string(c.number) + ", level " +
                     std::to_string(c.level));
        EXPECT_EQ(placedAt(c.number, words, c.n, 1).placed, words.size());
        PlacementStats stats;
        const Built built = placedAt(c.number, words, c.n, c.level, &stats);
        expectLaidOut(built, words, c.n, c.level);
        // The level's own searches gave up on it: one of the searches after them placed it.
        EXPECT_TRUE(stats.path == PlacementPath::LEVEL_ONE ||
                    stats.path == PlacementPath::COVER_SEARCH)
            << static_cast<int>(stats.path);
        EXPECT_EQ(stats.verdict, PlacementVerdict::PLACED);
        EXPECT_EQ(placedAt(c.number, words, c.n, c.level).rows, built.rows);
    }
}

// The places of `word` in the grid in the level's directions, each a set of squares once (a
// palindrome read both ways is one place).
std::uint32_t distinctPlaces(const Built& built, const std::string& word, std::uint32_t level) {
    const auto n = static_cast<int>(built.rows.size());
    const auto length = static_cast<int>(word.size());
    std::vector<std::vector<int>> places;
    for (std::uint32_t d = 0; d < directionCountOf(level); ++d) {
        for (int row = 0; row < n; ++row) {
            for (int column = 0; column < n; ++column) {
                std::vector<int> squares;
                for (int i = 0; i < length; ++i) {
                    const int r = row + i * DIRECTIONS[d].rowStep;
                    const int c = column + i * DIRECTIONS[d].columnStep;
                    if (r < 0 || c < 0 || r >= n || c >= n ||
                        built.rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] !=
                            word[static_cast<std::size_t>(i)]) {
                        squares.clear();
                        break;
                    }
                    squares.push_back(r * n + c);
                }
                if (!squares.empty()) {
                    std::sort(squares.begin(), squares.end());
                    if (std::find(places.begin(), places.end(), squares) == places.end()) {
                        places.push_back(squares);
                    }
                }
            }
        }
    }
    return static_cast<std::uint32_t>(places.size());
}

// A word listed twice (or, at level 3, beside its own reverse) never lies on the squares of its
// copy, whichever way the grid is built: each copy has a place of its own to be found at.
TEST(BuildGlyphgridAtLevels, CopiesOfAWordEachHaveTheirOwnPlace) {
    struct Case {
        const char* name;
        std::vector<std::string> words;
        std::uint32_t n;
        std::uint32_t least;  // places the first word must have
    };
    const Case cases[] = {
        {"a word listed twice", {"CAT", "CAT"}, 3, 2},
        {"a palindrome listed twice", {"ABA", "ABA"}, 3, 2},
        {"a word three times on a tight grid", {"CAT", "CAT", "CAT"}, 3, 3},
        {"copies among a tight list", {"TOAST", "TOAST", "STOAT", "OATS", "TOAST", "SOOT"}, 5, 3},
    };
    for (const Case& c : cases) {
        for (const std::uint32_t level : {1u, 2u, 3u}) {
            for (std::uint32_t number = 1; number <= 60; ++number) {
                SCOPED_TRACE(std::string(c.name) + ", level " + std::to_string(level) +
                             ", number " + std::to_string(number));
                const Built built = placedAt(number, c.words, c.n, level);
                ASSERT_EQ(built.placed, c.words.size());
                EXPECT_GE(distinctPlaces(built, c.words[0], level), c.least);
            }
        }
    }
    // At level 3 a word and its reverse are copies too: CAT and TAC on other squares.
    for (std::uint32_t number = 1; number <= 60; ++number) {
        const Built built = placedAt(number, {"CAT", "TAC"}, 3, 3);
        ASSERT_EQ(built.placed, 2u);
        EXPECT_GE(distinctPlaces(built, "CAT", 3), 2u) << number;
    }
}

}  // namespace levels

}  // namespace
