// The page's puzzle export: the words as the game's reader stored them, one a line, and the
// grid's rows, one a line, both as UTF-8 text in capitals (one letter a square), handed to the page's puzzleExported(words, rows) (two Uint8Arrays)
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
                  const char words[][MAX_WORD_LENGTH], std::uint32_t wordCount,
                  const LetterTable& letters) {
    // Each word as the text of its letters: the page's link carries exactly these, and the
    // reader takes the same letters, with the same codes, from them again (they are composed
    // capitals already, and come in the same order).
    std::string lines;
    for (std::uint32_t i = 0; i < wordCount; ++i) {
        lines += wordText(&letters, words[i], MAX_WORD_LENGTH, 0);
        lines += '\n';
    }
    std::string rows;
    for (std::uint32_t row = 0; row < n; ++row) {
        const std::string cells(grid[row], n);
        rows += wordText(&letters, cells.c_str(), n, 0);
        rows += '\n';
    }
    handPuzzleToPage(lines.data(), static_cast<int>(lines.size()), rows.data(),
                     static_cast<int>(rows.size()));
}

std::string replayLines(const char*, const std::string&, const char*) {
    return "Play it again: the link to the puzzle above the game.\n";
}
