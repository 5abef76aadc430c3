// Builds the game's letter grid: words hidden in the directions of a level, crossing only where
// their letters agree, the rest filled with random capitals.
#include "game.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "words/letters.h"

namespace {

// Set once the generator has been seeded, by seedGlyphgrid or by the first build; never reset.
int isSeeded = 0;
std::uint32_t lastSeed = 0;

// The letters a fill draws from, set by setGlyphgridFill; none (count 0) draws A-Z.
char fillLetters[MAX_FILL_LETTERS];
std::uint32_t fillLetterCount = 0;
// The words a clean fill keeps out (setGlyphgridCleanFill), or null, and the squares where no
// letter could.
const ForbiddenWords* cleanWords = nullptr;
std::uint32_t uncleanSquares = 0;

std::uint32_t drawRandom() {
    return static_cast<std::uint32_t>(std::rand());
}

// The cell that letter i of a word starting at (row, column) in `direction` takes.
char& letterCell(char grid[][GRID_CAPACITY], std::uint32_t row, std::uint32_t column,
                 Direction direction, std::uint32_t i) {
    const auto step = static_cast<int>(i);
    return grid[static_cast<int>(row) + step * direction.rowStep]
               [static_cast<int>(column) + step * direction.columnStep];
}

// 1 when every letter of `word` may go into its cell: the cell is empty or holds that byte.
// The caller keeps the whole word inside the square.
int canPlaceWord(char grid[][GRID_CAPACITY], const char* word, std::uint32_t length,
                 std::uint32_t row, std::uint32_t column, Direction direction) {
    for (std::uint32_t i = 0; i < length; ++i) {
        const char cell = letterCell(grid, row, column, direction, i);
        if (cell != '\0' && cell != word[i]) {
            return 0;
        }
    }
    return 1;
}

void placeWord(char grid[][GRID_CAPACITY], const char* word, std::uint32_t length,
               std::uint32_t row, std::uint32_t column, Direction direction) {
    for (std::uint32_t i = 0; i < length; ++i) {
        letterCell(grid, row, column, direction, i) = word[i];
    }
}

// A draw of the start row (or column) of a word of `length` letters taking `step` squares a
// letter along it, so that the whole word stays inside the n x n square: 0 to n - length when
// it goes forward, length - 1 to n - 1 when it goes back, 0 to n - 1 when it stays.
std::uint32_t drawStart(std::uint32_t n, std::uint32_t length, int step) {
    if (step == 0) {
        return drawRandom() % n;
    }
    const std::uint32_t offset = drawRandom() % (n - length + 1);
    return step > 0 ? offset : offset + length - 1;
}

// 1 when every cell of the word's place holds a letter already: the word would add nothing.
int isAllCovered(char grid[][GRID_CAPACITY], std::uint32_t length, std::uint32_t row,
                 std::uint32_t column, Direction direction) {
    for (std::uint32_t i = 0; i < length; ++i) {
        if (letterCell(grid, row, column, direction, i) == '\0') {
            return 0;
        }
    }
    return 1;
}

// 1 when word k of the list has a copy placed before it: the same word, or at level 3 the same
// word read backwards (a palindrome listed twice, or a word and its reverse).
int hasPlacedCopy(const char words[][MAX_WORD_LENGTH], std::uint32_t k, std::uint32_t level,
                  const std::vector<std::uint8_t>& isPlaced) {
    const std::string word = words[k];
    const std::string backwards(word.rbegin(), word.rend());
    for (std::uint32_t other = 0; other < k; ++other) {
        if (isPlaced[other] != 0 &&
            (word == words[other] || (level >= MAX_LEVEL && backwards == words[other]))) {
            return 1;
        }
    }
    return 0;
}

// Tries up to MAX_PLACEMENT_ATTEMPTS random places, three draws each (direction among the
// level's, row, column), and writes the word at the first that fits. With `isCopied` (a copy of
// the word is in the grid), a place where the word would add no letter does not fit, so that a
// copy never lies on the squares of another. Returns 1 when placed; the grid is unchanged
// otherwise. An empty word or one longer than n takes no draw.
int tryPlaceWord(char grid[][GRID_CAPACITY], std::uint32_t n, const char* word,
                 std::uint32_t level, int isCopied) {
    const auto length = static_cast<std::uint32_t>(std::strlen(word));
    if (length == 0 || length > n) {
        return 0;
    }
    const std::uint32_t directionCount = directionCountOf(level);
    for (std::uint32_t attempt = 0; attempt < MAX_PLACEMENT_ATTEMPTS; ++attempt) {
        // At level 1 an even draw is left to right and an odd one top to bottom.
        const Direction direction = DIRECTIONS[drawRandom() % directionCount];
        // The row is always drawn before the column.
        const std::uint32_t row = drawStart(n, length, direction.rowStep);
        const std::uint32_t column = drawStart(n, length, direction.columnStep);
        if (canPlaceWord(grid, word, length, row, column, direction) &&
            !(isCopied && isAllCovered(grid, length, row, column, direction))) {
            placeWord(grid, word, length, row, column, direction);
            return 1;
        }
    }
    return 0;
}

}  // namespace

void fillGlyphgridGaps(char grid[][GRID_CAPACITY], std::uint32_t n) {
    static constexpr char CAPITALS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (std::uint32_t row = 0; row < n; ++row) {
        for (std::uint32_t column = 0; column < n; ++column) {
            if (grid[row][column] == '\0') {
                const std::uint32_t draw = drawRandom();
                grid[row][column] = fillLetterCount == 0 ? static_cast<char>('A' + draw % 26)
                                                         : fillLetters[draw % fillLetterCount];
                // A clean fill draws again without the generator: its draws stay the same.
                if (cleanWords != nullptr &&
                    drawCleanLetter(grid, n, row, column, draw,
                                    fillLetterCount == 0 ? CAPITALS : fillLetters,
                                    fillLetterCount == 0 ? 26 : fillLetterCount,
                                    *cleanWords) == 0) {
                    ++uncleanSquares;
                }
            }
        }
    }
}

void setGlyphgridCleanFill(const ForbiddenWords* forbidden) {
    cleanWords = forbidden;
    uncleanSquares = 0;
}

std::uint32_t glyphgridUncleanSquares() {
    return uncleanSquares;
}

void setGlyphgridFill(const char* fill, std::uint32_t count) {
    fillLetterCount = fill == nullptr ? 0 : std::min(count, MAX_FILL_LETTERS);
    if (fillLetterCount != 0) {
        std::memcpy(fillLetters, fill, fillLetterCount);
    }
}

void seedGlyphgrid(std::uint32_t seed) {
    std::srand(seed);
    isSeeded = 1;
    lastSeed = seed;
}

std::uint32_t glyphgridSeed() {
    return lastSeed;
}

void seedGlyphgridOnce() {
    if (!isSeeded) {
        seedGlyphgrid(static_cast<std::uint32_t>(std::time(nullptr)));
    }
}

std::uint32_t createGlyphgrid(char grid[][GRID_CAPACITY], std::uint32_t n,
                              const char words[][MAX_WORD_LENGTH], std::uint32_t wordCount) {
    return createGlyphgridAtLevel(grid, n, words, wordCount, DEFAULT_LEVEL);
}

std::uint32_t createGlyphgridAtLevel(char grid[][GRID_CAPACITY], std::uint32_t n,
                                     const char words[][MAX_WORD_LENGTH], std::uint32_t wordCount,
                                     std::uint32_t level) {
    if (n > GRID_CAPACITY) {
        return 0;
    }
    seedGlyphgridOnce();
    for (std::uint32_t row = 0; row < n; ++row) {
        std::memset(grid[row], 0, n);
    }
    std::uint32_t placed = 0;
    std::vector<std::uint8_t> isPlaced(wordCount, 0);
    for (std::uint32_t k = 0; k < wordCount; ++k) {
        isPlaced[k] = static_cast<std::uint8_t>(
            tryPlaceWord(grid, n, words[k], level, hasPlacedCopy(words, k, level, isPlaced)));
        placed += isPlaced[k];
    }
    fillGlyphgridGaps(grid, n);
    return placed;
}
