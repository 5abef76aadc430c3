// Builds the game's letter grid: words hidden left to right or top to bottom, crossing only
// where their letters agree, the rest filled with random capitals.
#include "game.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "letters.h"

namespace {

// Set once the generator has been seeded, by seedGlyphgrid or by the first build; never reset.
int isSeeded = 0;

// The letters a fill draws from, set by setGlyphgridFill; none (count 0) draws A-Z.
char fillLetters[MAX_FILL_LETTERS];
std::uint32_t fillLetterCount = 0;

std::uint32_t drawRandom() {
    return static_cast<std::uint32_t>(std::rand());
}

// The cell that letter i of a word starting at (row, column) takes.
char& letterCell(char grid[][GRID_CAPACITY], std::uint32_t row, std::uint32_t column,
                 int isVertical, std::uint32_t i) {
    return isVertical ? grid[row + i][column] : grid[row][column + i];
}

// 1 when every letter of `word` may go into its cell: the cell is empty or holds that byte.
// The caller keeps the whole word inside the square.
int canPlaceWord(char grid[][GRID_CAPACITY], const char* word, std::uint32_t length,
                 std::uint32_t row, std::uint32_t column, int isVertical) {
    for (std::uint32_t i = 0; i < length; ++i) {
        const char cell = letterCell(grid, row, column, isVertical, i);
        if (cell != '\0' && cell != word[i]) {
            return 0;
        }
    }
    return 1;
}

void placeWord(char grid[][GRID_CAPACITY], const char* word, std::uint32_t length,
               std::uint32_t row, std::uint32_t column, int isVertical) {
    for (std::uint32_t i = 0; i < length; ++i) {
        letterCell(grid, row, column, isVertical, i) = word[i];
    }
}

// Tries up to MAX_PLACEMENT_ATTEMPTS random places, three draws each (direction, row, column),
// and writes the word at the first that fits. Returns 1 when placed; the grid is unchanged
// otherwise. An empty word or one longer than n takes no draw.
int tryPlaceWord(char grid[][GRID_CAPACITY], std::uint32_t n, const char* word) {
    const auto length = static_cast<std::uint32_t>(std::strlen(word));
    if (length == 0 || length > n) {
        return 0;
    }
    // Start positions along the word's direction, so the whole word stays inside the square.
    const std::uint32_t span = n - length + 1;
    for (std::uint32_t attempt = 0; attempt < MAX_PLACEMENT_ATTEMPTS; ++attempt) {
        const int isVertical = drawRandom() % 2 == 1 ? 1 : 0;
        // The row is always drawn before the column.
        const std::uint32_t row = drawRandom() % (isVertical ? span : n);
        const std::uint32_t column = drawRandom() % (isVertical ? n : span);
        if (canPlaceWord(grid, word, length, row, column, isVertical)) {
            placeWord(grid, word, length, row, column, isVertical);
            return 1;
        }
    }
    return 0;
}

}  // namespace

void fillGlyphgridGaps(char grid[][GRID_CAPACITY], std::uint32_t n) {
    for (std::uint32_t row = 0; row < n; ++row) {
        for (std::uint32_t column = 0; column < n; ++column) {
            if (grid[row][column] == '\0') {
                grid[row][column] = fillLetterCount == 0
                                        ? static_cast<char>('A' + drawRandom() % 26)
                                        : fillLetters[drawRandom() % fillLetterCount];
            }
        }
    }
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
}

std::uint32_t createGlyphgrid(char grid[][GRID_CAPACITY], std::uint32_t n,
                              const char words[][MAX_WORD_LENGTH], std::uint32_t wordCount) {
    if (n > GRID_CAPACITY) {
        return 0;
    }
    if (!isSeeded) {
        seedGlyphgrid(static_cast<std::uint32_t>(std::time(nullptr)));
    }
    for (std::uint32_t row = 0; row < n; ++row) {
        std::memset(grid[row], 0, n);
    }
    std::uint32_t placed = 0;
    for (std::uint32_t k = 0; k < wordCount; ++k) {
        placed += static_cast<std::uint32_t>(tryPlaceWord(grid, n, words[k]));
    }
    fillGlyphgridGaps(grid, n);
    return placed;
}
