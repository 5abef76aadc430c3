// Prints the grid and the words that the game would build from a word file at this second:
// the same reader and placement as the game, seeded the same way, so a run under the same
// pinned clock as the game shows the game's grid.
//
// Output: the n rows of the grid, one line each, then an empty line, then the words as
// stored (in capitals), one a line. Status 1 when the file cannot be read or not every word
// found a place.
#include <cstdio>

#include "gameGridFile.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Usage: %s WORDFILE\n", argv[0]);
        return 1;
    }
    static LetterGrid grid;
    static WordList words;
    static LetterTable letters;
    const int count = buildGameGrid("gameWindowGrid", argv[1], grid, words, letters);
    if (count < 0) {
        return 1;
    }
    printGameGrid(grid, words, count, letters);
    return 0;
}
