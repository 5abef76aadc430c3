// Tests of the game's placement: the generator's grid where it places every word, and a placed
// grid for every list that fits where it does not, the same one for the same seed.
#include "placement.h"

#include <gtest/gtest.h>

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

}  // namespace
