// Builds letter grids by transposing (words never cross) and prints them to standard output.
#include "consoleGrid.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

std::uint32_t drawRandom() {
    return static_cast<std::uint32_t>(std::rand());
}

char getRandomChar() {
    return static_cast<char>('A' + drawRandom() % 26);
}

// Mirrors the n x n square at its main diagonal; cells outside the square stay as they are.
void transpose(char grid[][GRID_CAPACITY], std::uint32_t n) {
    for (std::uint32_t i = 0; i < n; ++i) {
        for (std::uint32_t j = i + 1; j < n; ++j) {
            const char cell = grid[i][j];
            grid[i][j] = grid[j][i];
            grid[j][i] = cell;
        }
    }
}

// Draws a row (mod n) and then a start column (mod n - length) and writes both. Returns 1 when
// every cell the word would take there is empty. The start column stays below n - length, so
// a word never reaches the square's last column; a word of n or more letters has no start
// column and fails after both draws.
int getHorizontalRandomIdx(std::uint32_t* row, std::uint32_t* column, const char* word,
                           const char grid[][GRID_CAPACITY], std::uint32_t n) {
    const auto length = static_cast<std::uint32_t>(std::strlen(word));
    const std::uint32_t rowDraw = drawRandom();
    *row = n == 0 ? 0 : rowDraw % n;  // callers keep n >= 1; a square of side 0 only fails
    const std::uint32_t columnDraw = drawRandom();
    if (length >= n) {
        *column = 0;
        return 0;
    }
    *column = columnDraw % (n - length);
    for (std::uint32_t k = 0; k < length; ++k) {
        assert(*column + k < n);
        // An occupied cell rejects the place even when it holds the same letter.
        if (grid[*row][*column + k] != '\0') {
            return 0;
        }
    }
    return 1;
}

// Places `word` left to right in the grid's own orientation (odd direction draw) or in the
// transposed one (even draw), with up to MAX_PLACEMENT_ATTEMPTS tries. Returns 1 when placed.
int placeWord(const char* word, char grid[][GRID_CAPACITY], std::uint32_t n) {
    const bool isTransposed = drawRandom() % 2 == 0;
    if (isTransposed) {
        transpose(grid, n);
    }
    std::uint32_t row = 0;
    std::uint32_t column = 0;
    int isPlaced = 0;
    for (std::uint32_t attempt = 0; attempt < MAX_PLACEMENT_ATTEMPTS && !isPlaced; ++attempt) {
        isPlaced = getHorizontalRandomIdx(&row, &column, word, grid, n);
    }
    if (isPlaced) {
        for (std::uint32_t k = 0; word[k] != '\0'; ++k) {
            grid[row][column + k] = word[k];
        }
    }
    // Transposing back also when nothing was placed leaves such a grid exactly as it was.
    if (isTransposed) {
        transpose(grid, n);
    }
    return isPlaced;
}

void fillEmptyPlacesRandomly(char grid[][GRID_CAPACITY], std::uint32_t n) {
    for (std::uint32_t row = 0; row < n; ++row) {
        for (std::uint32_t column = 0; column < n; ++column) {
            if (grid[row][column] == '\0') {
                grid[row][column] = getRandomChar();
            }
        }
    }
}

}  // namespace

std::uint32_t createGlyphgrid(char grid[][GRID_CAPACITY], std::uint32_t n,
                              const char words[][MAX_WORD_LENGTH], std::uint32_t wordCount) {
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    std::memset(grid, 0, sizeof(LetterGrid));
    // A larger square would run past the storage; such a grid stays cleared and holds no word.
    if (n > GRID_CAPACITY) {
        return 0;
    }
    std::uint32_t placed = 0;
    for (std::uint32_t i = 0; i < wordCount; ++i) {
        placed += static_cast<std::uint32_t>(placeWord(words[i], grid, n));
    }
    fillEmptyPlacesRandomly(grid, n);
    return placed;
}

void showGlyphgrid(const char grid[][GRID_CAPACITY], std::uint32_t n,
                   const LetterTable* letters) {
    for (std::uint32_t row = 0; row < n; ++row) {
        for (std::uint32_t column = 0; column < n; ++column) {
            if (letters == nullptr) {
                std::printf("%c", grid[row][column]);
            } else {
                std::fputs(letterText(letters, static_cast<unsigned char>(grid[row][column]), 0),
                           stdout);
            }
        }
        std::printf("\n");
    }
}
