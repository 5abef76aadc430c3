// Prints the grid and the words that the game would build from a word file at this second:
// the same reader and generator as the game, seeded the same way, so a run under the same
// pinned clock as the game shows the game's grid.
//
// Output: the n rows of the grid, one line each, then an empty line, then the words as
// stored (in capitals), one a line. Status 1 when the file cannot be read or not every word
// found a place.
#include <cstdio>

#include "game.h"
#include "glyphgrid.h"
#include "input.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Usage: %s WORDFILE\n", argv[0]);
        return 1;
    }
    std::FILE* file = std::fopen(argv[1], "r");
    if (file == nullptr) {
        std::fprintf(stderr, "gameWindowGrid: cannot read %s\n", argv[1]);
        return 1;
    }
    static LetterGrid grid;
    static WordList words;
    const std::uint32_t count = readWords(file, words, MAX_WORDS);
    std::fclose(file);
    const std::uint32_t placed = createGlyphgrid(grid, GRID_SIZE, words, count);
    if (placed != count) {
        std::fprintf(stderr, "gameWindowGrid: placed %u of %u words\n", placed, count);
        return 1;
    }
    for (std::uint32_t row = 0; row < GRID_SIZE; ++row) {
        std::fwrite(grid[row], 1, GRID_SIZE, stdout);
        std::fputc('\n', stdout);
    }
    std::fputc('\n', stdout);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::printf("%s\n", words[i]);
    }
    return 0;
}
