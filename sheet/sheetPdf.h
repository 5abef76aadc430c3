// Draws a puzzle sheet as a PDF: the puzzle with its word list, then the answer key.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "glyphgrid.h"
#include "words/letters.h"
#include "puzzle/options.h"

// A paper size, in PostScript points (1/72 inch).
struct Paper {
    double width;
    double height;
};
constexpr Paper PAPER_A4{595.276, 841.89};    // 210 x 297 mm
constexpr Paper PAPER_LETTER{612.0, 792.0};   // 8.5 x 11 inches

// Which places the answer key outlines.
enum KeyMode {
    KEY_ALL,     // every line the game accepts as a found word (chance copies, other slopes)
    KEY_PLACED,  // one place for each listed word, along the directions words are hidden in
};

// What one puzzle's pages show. The grid and the words are read only.
struct SheetContent {
    const char (*grid)[GRID_CAPACITY];
    std::uint32_t side;                    // squares a row and a column, at most MAX_GRID_SIZE
    const char (*words)[MAX_WORD_LENGTH];
    std::uint32_t wordCount;
    std::string title;                     // the first line of every page
    std::uint32_t puzzleNumber;
    std::string playCommand;               // how to play the same puzzle on a screen
    Paper paper;
    std::uint32_t level = DEFAULT_LEVEL;   // the lines the key outlines are the game's at it
    int hasPlayLine = 1;                   // 0: the puzzle's page leaves playCommand out (the key
                                           // keeps it)
    int hasNameLine = 1;                   // lines for a pupil's name and the date, under the title
    KeyMode keyMode = KEY_ALL;
    const LetterTable* letters = nullptr;  // the text of letter codes above 127 (letters.h)
    int isLowercase = 0;                   // 1: the grid, the words and the key in small letters
};

// Which pages a PDF holds.
enum SheetPages {
    PAGES_ALL,      // every puzzle's pages, then every puzzle's answer key
    PAGES_PUZZLES,  // the puzzles' pages only
    PAGES_KEYS,     // the answer keys only
};

// Text as the game shows it: valid UTF-8 sequences as their characters, every byte that does
// not start one (a lone byte above 127, a cut, overlong or surrogate sequence, one beyond
// U+10FFFF) as '?'. Valid UTF-8 comes back unchanged.
std::string displayText(std::string_view bytes);

// The first character of `text` that a page cannot show, as "U+XXXX": a control character or
// one the sheet's font has no glyph for; "a byte that is not UTF-8" for a byte that starts no
// UTF-8 sequence. Empty when the sheet shows all of `text` as written.
std::string firstUnshownCharacter(std::string_view text);

// Draws the puzzles as one PDF into *pdf, each on a page of its own: at the top its title (set
// in the sheet's font as large as fits, up to 20 points), the puzzle number, the play command
// and, with hasNameLine, lines for a name and the date; then the grid and the word list, set in
// balanced columns as large as the page's free space below the grid allows (up to 18 points).
// A list that does not fit even at 8 points goes on over further pages. Then, with
// PAGES_ALL, one answer key a puzzle, in the same order, each headed with its number and play
// command: the grid with the places of keyMode outlined and the other letters light grey.
// The title and paper of the first puzzle are the document's. Characters the font lacks are
// drawn as '?'. Gives 1 when the whole PDF is drawn, else 0 (also for no puzzles).
int renderSheetPdf(const std::vector<SheetContent>& puzzles, SheetPages pages, std::string* pdf);
