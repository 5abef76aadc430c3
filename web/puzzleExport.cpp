// The page's puzzle export: the words as the game's reader stored them, one a line, and the
// grid's rows, one a line, handed to the page's puzzleExported(words, rows) (two Uint8Arrays)
// when the page gave the module one.
#include "puzzleExport.h"

#include <emscripten.h>

#include <string>

EM_JS(void, handPuzzleToPage, (const char* words, int wordsLength, const char* rows,
                               int rowsLength), {
    if (typeof Module['puzzleExported'] === 'function') {
        Module['puzzleExported'](HEAPU8.slice(words, words + wordsLength),
                                 HEAPU8.slice(rows, rows + rowsLength));
    }
});

void exportPuzzle(const char grid[][GRID_CAPACITY], std::uint32_t n,
                  const char words[][MAX_WORD_LENGTH], std::uint32_t wordCount) {
    // Each word's bytes as stored: the page's link carries exactly these, so that the reader
    // takes the same words from it again.
    std::string lines;
    for (std::uint32_t i = 0; i < wordCount; ++i) {
        lines += words[i];
        lines += '\n';
    }
    std::string rows;
    for (std::uint32_t row = 0; row < n; ++row) {
        rows.append(grid[row], n);
        rows += '\n';
    }
    handPuzzleToPage(lines.data(), static_cast<int>(lines.size()), rows.data(),
                     static_cast<int>(rows.size()));
}
