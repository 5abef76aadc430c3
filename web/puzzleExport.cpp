// The page's puzzle export: the words as the game's reader stored them, one a line, and the
// grid's rows, one a line, both as UTF-8 text in capitals (one letter a square); the squares
// (row * n + column) of one place for each word, which a printed answer key marks; the words
// and rows again as the game shows them (in small letters with --lowercase); and each of those
// places' first and last square (the centres its outline joins). They are handed to the page's
// puzzleExported(words, rows, keySquares, shownWords, shownRows, keyEnds) (Uint8Arrays and
// Uint32Arrays) when the page gave the module one.
#include "puzzle/puzzleExport.h"

#include <emscripten.h>

#include <string>
#include <vector>

#include "grid/occurrences.h"

EM_JS(void, handPuzzleToPage, (const char* words, int wordsLength, const char* rows,
                               int rowsLength, const std::uint32_t* keySquares, int keyCount,
                               const char* shownWords, int shownWordsLength,
                               const char* shownRows, int shownRowsLength,
                               const std::uint32_t* keyEnds, int keyEndCount), {
    if (typeof Module['puzzleExported'] === 'function') {
        Module['puzzleExported'](HEAPU8.slice(words, words + wordsLength),
                                 HEAPU8.slice(rows, rows + rowsLength),
                                 HEAPU32.slice(keySquares >> 2, (keySquares >> 2) + keyCount),
                                 HEAPU8.slice(shownWords, shownWords + shownWordsLength),
                                 HEAPU8.slice(shownRows, shownRows + shownRowsLength),
                                 HEAPU32.slice(keyEnds >> 2, (keyEnds >> 2) + keyEndCount));
    }
});

namespace {

// The words, one a line, in capitals or (isLowercase) as the game's list shows them.
std::string wordLines(const char words[][MAX_WORD_LENGTH], std::uint32_t wordCount,
                      const LetterTable& letters, int isLowercase) {
    std::string lines;
    for (std::uint32_t i = 0; i < wordCount; ++i) {
        lines += wordText(&letters, words[i], MAX_WORD_LENGTH, isLowercase);
        lines += '\n';
    }
    return lines;
}

// The rows, one a line, each square as the game draws it: square by square, so that a small
// sigma at a row's end stays the sigma the square shows.
std::string rowLines(const char grid[][GRID_CAPACITY], std::uint32_t n,
                     const LetterTable& letters, int isLowercase) {
    std::string rows;
    for (std::uint32_t row = 0; row < n; ++row) {
        for (std::uint32_t column = 0; column < n; ++column) {
            rows += letterText(&letters, static_cast<unsigned char>(grid[row][column]),
                               isLowercase);
        }
        rows += '\n';
    }
    return rows;
}

}  // namespace

void exportPuzzle(const char grid[][GRID_CAPACITY], std::uint32_t n,
                  const char words[][MAX_WORD_LENGTH], std::uint32_t wordCount,
                  const LetterTable& letters, std::uint32_t level, int isLowercase) {
    // Each word as the text of its letters: the page's link carries exactly these, and the
    // reader takes the same letters, with the same codes, from them again (they are composed
    // capitals already, and come in the same order).
    const std::string lines = wordLines(words, wordCount, letters, 0);
    const std::string rows = rowLines(grid, n, letters, 0);
    // What the page shows beside the canvas follows the canvas.
    const std::string shownLines = wordLines(words, wordCount, letters, isLowercase);
    const std::string shownRows = rowLines(grid, n, letters, isLowercase);
    // The key's places come from the locator the sheet's key uses, so paper and page agree.
    std::vector<std::uint32_t> keySquares;
    std::vector<std::uint32_t> keyEnds;
    for (const Occurrence& place : locatePlacedWords(grid, n, words, wordCount, level)) {
        keySquares.insert(keySquares.end(), place.squares.begin(), place.squares.end());
        keyEnds.insert(keyEnds.end(), {place.first, place.last});
    }
    handPuzzleToPage(lines.data(), static_cast<int>(lines.size()), rows.data(),
                     static_cast<int>(rows.size()), keySquares.data(),
                     static_cast<int>(keySquares.size()), shownLines.data(),
                     static_cast<int>(shownLines.size()), shownRows.data(),
                     static_cast<int>(shownRows.size()), keyEnds.data(),
                     static_cast<int>(keyEnds.size()));
}

std::string replayLines(const char*, std::uint32_t, const PuzzleChoice&, const char*) {
    return "Play it again: the link to the puzzle above the game.\n";
}

std::string announcedLine(const std::string& name, const std::string&) {
    return name;
}

std::string frontEndKeys() {
    return "New game: a new puzzle.    Escape: to the page's buttons.\n";
}

std::string shownFillNote(const std::string&) {
    return "";  // the page offers no --clean, so a note naming it would point nowhere
}
