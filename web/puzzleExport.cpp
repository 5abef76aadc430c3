// The page's puzzle export: the words as the game's reader stored them, one a line, and the
// grid's rows, one a line, both as UTF-8 text in capitals (one letter a square), and the
// squares (row * n + column) of one place for each word, which a printed answer key outlines,
// handed to the page's puzzleExported(words, rows, keySquares) (two Uint8Arrays and a
// Uint32Array) when the page gave the module one.
#include "puzzleExport.h"

#include <emscripten.h>

#include <string>
#include <vector>

#include "occurrences.h"

EM_JS(void, handPuzzleToPage, (const char* words, int wordsLength, const char* rows,
                               int rowsLength, const std::uint32_t* keySquares, int keyCount), {
    if (typeof Module['puzzleExported'] === 'function') {
        Module['puzzleExported'](HEAPU8.slice(words, words + wordsLength),
                                 HEAPU8.slice(rows, rows + rowsLength),
                                 HEAPU32.slice(keySquares >> 2, (keySquares >> 2) + keyCount));
    }
});

void exportPuzzle(const char grid[][GRID_CAPACITY], std::uint32_t n,
                  const char words[][MAX_WORD_LENGTH], std::uint32_t wordCount,
                  const LetterTable& letters, std::uint32_t level) {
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
    // The key's places come from the locator the sheet's key uses, so paper and page agree.
    std::vector<std::uint32_t> keySquares;
    for (const Occurrence& place : locatePlacedWords(grid, n, words, wordCount, level)) {
        keySquares.insert(keySquares.end(), place.squares.begin(), place.squares.end());
    }
    handPuzzleToPage(lines.data(), static_cast<int>(lines.size()), rows.data(),
                     static_cast<int>(rows.size()), keySquares.data(),
                     static_cast<int>(keySquares.size()));
}

std::string replayLines(const char*, const std::string&, const char*) {
    return "Play it again: the link to the puzzle above the game.\n";
}
