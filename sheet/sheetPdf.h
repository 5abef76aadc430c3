// Draws a puzzle sheet as a PDF: the puzzle with its word list, then the answer key.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "glyphgrid.h"
#include "options.h"

// A paper size, in PostScript points (1/72 inch).
struct Paper {
    double width;
    double height;
};
constexpr Paper PAPER_A4{595.276, 841.89};    // 210 x 297 mm
constexpr Paper PAPER_LETTER{612.0, 792.0};   // 8.5 x 11 inches

// What one sheet shows. The grid and the words are read only.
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
};

// Text as the game shows it: valid UTF-8 sequences as their characters, every byte that does
// not start one (a lone byte above 127, a cut, overlong or surrogate sequence, one beyond
// U+10FFFF) as '?'. Valid UTF-8 comes back unchanged.
std::string displayText(std::string_view bytes);

// Draws the sheet as a PDF into *pdf: page 1 the title, the
// puzzle number, the play command, the grid and as much of the word list as fits at a readable
// size, further pages for the rest of the list, and last the answer key, the grid with every
// occurrence of every word outlined and the other letters light grey. Characters the font
// lacks are drawn as '?'. Gives 1 when the whole PDF is drawn, else 0.
int renderSheetPdf(const SheetContent& sheet, std::string* pdf);
