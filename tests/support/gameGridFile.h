// The grid and words that the game builds from a word file, for the tools that show a test
// what a game will be: the same reader and placement as the game, and the grid tool's output.
#pragma once

#include <cstdint>
#include <cstdio>

#include <string>

#include "game.h"
#include "glyphgrid.h"
#include "input.h"
#include "words/letters.h"
#include "grid/placement.h"

// Reads `path` and builds the grid as the game does, `side` squares a side at `level`, with the
// list's letters in `letters` and its fill; gives the number of words, or -1 (with a message
// naming `tool` on standard error) when the file cannot be read or a word found no place.
inline int buildGameGrid(const char* tool, const char* path, LetterGrid& grid, WordList& words,
                         LetterTable& letters, std::uint32_t level = 1,
                         std::uint32_t side = GRID_SIZE) {
    std::FILE* file = std::fopen(path, "r");
    if (file == nullptr) {
        std::fprintf(stderr, "%s: cannot read %s\n", tool, path);
        return -1;
    }
    const WordFileReport report = readWordFile(file, words, MAX_WORDS, &letters);
    std::fclose(file);
    if (report.status != READ_DONE) {
        std::fprintf(stderr, "%s: %s", tool, readFailureMessage(report, path).c_str());
        return -1;
    }
    const std::uint32_t count = report.count;
    static char fill[MAX_FILL_LETTERS + 1];
    setGlyphgridFill(fill, makeFillLetters(&letters, words, count, fill));
    const std::uint32_t placed = buildGlyphgrid(grid, side, words, count, level);
    if (placed != count) {
        std::fprintf(stderr, "%s: placed %u of %u words\n", tool, placed, count);
        return -1;
    }
    return static_cast<int>(count);
}

// Prints the grid's rows (`side` of them), one a line, an empty line, then the first `count`
// words as stored, all as UTF-8 text in capitals (one letter a square).
inline void printGameGrid(const LetterGrid& grid, const WordList& words, int count,
                          const LetterTable& letters, std::uint32_t side = GRID_SIZE) {
    for (std::uint32_t row = 0; row < side; ++row) {
        const std::string cells(grid[row], side);
        std::printf("%s\n", wordText(&letters, cells.c_str(), side, 0).c_str());
    }
    std::fputc('\n', stdout);
    for (int i = 0; i < count; ++i) {
        std::printf("%s\n", wordText(&letters, words[i], MAX_WORD_LENGTH, 0).c_str());
    }
}
