// Letters of every language the font draws: one byte per letter in words and grids, and the
// per-list table that turns those bytes back into the text shown on screen and paper.
#pragma once

#include <cstdint>
#include <string>

#include "glyphgrid.h"

// A letter is one Unicode character after NFC composition ("e" + combining acute is "é") and
// Unicode's simple upper-case mapping (ä -> Ä, ł -> Ł, ά -> Ά, ς and σ -> Σ; ß has no simple
// capital and stays ß). In WordList rows and LetterGrid cells every letter takes ONE byte, its
// letter code:
// - an ASCII character (1 to 127) is its own code, so a list of A-Z words is byte for byte what
//   it always was, and its grids do not change;
// - every other character gets a code from FIRST_LETTER_CODE (128) up, in the order the list
//   first uses it, and the list's LetterTable holds its text.
// So strlen(word) is its number of letters and letters compare as bytes: the generator, the
// placement, finding and the cheat never look at the table. Only what shows letters does.

constexpr std::uint32_t FIRST_LETTER_CODE = 128;
constexpr std::uint32_t MAX_TABLE_LETTERS = 128;  // codes 128 to 255
constexpr std::uint32_t LETTER_TEXT_SIZE = 5;     // UTF-8 bytes of one character and a 0 byte

// A closed range of Unicode code points.
struct LetterRange {
    char32_t first;
    char32_t last;
};

// The characters beyond ASCII that a word may hold once composed and upper-cased: those that
// the built-in font (DejaVu Sans Mono Bold) draws in Latin-1 Supplement, Latin Extended-A and
// -B, Greek and Cyrillic, and the punctuation of Windows-1252 (dashes, quotes, the euro sign).
// A word holding any other character is refused by the reader. The no-break space (U+00A0)
// is not here: it separates words. tools/letterTables.py reads this list (and checks it against
// the font), and the web build's font subset covers exactly it.
// BEGIN LETTER RANGES
constexpr LetterRange LETTER_RANGES[] = {
    {0x00A1, 0x00FF},  // Latin-1 Supplement
    {0x0100, 0x017F},  // Latin Extended-A
    {0x0180, 0x01C3},  // Latin Extended-B, as far as the font draws it
    {0x01CD, 0x01E3},
    {0x01E6, 0x01F0},
    {0x01F4, 0x01F6},
    {0x01F8, 0x01F9},
    {0x01FC, 0x0221},
    {0x0224, 0x0241},
    {0x0243, 0x0245},
    {0x024C, 0x024D},
    {0x02C6, 0x02C6},  // modifier circumflex and small tilde (Windows-1252)
    {0x02DC, 0x02DC},
    {0x0375, 0x0377},  // Greek, as far as the font draws it (without U+0374, U+037E and
    {0x037A, 0x037D},  // U+0387, which composition turns into other characters)
    {0x037F, 0x037F},
    {0x0384, 0x0386},
    {0x0388, 0x038A},
    {0x038C, 0x038C},
    {0x038E, 0x03A1},
    {0x03A3, 0x03CE},
    {0x03D0, 0x03E1},
    {0x03F0, 0x03FF},
    {0x0400, 0x045F},  // Cyrillic, as far as the font draws it
    {0x0462, 0x0463},
    {0x0472, 0x0473},
    {0x0490, 0x049B},
    {0x04A2, 0x04A5},
    {0x04AA, 0x04B3},
    {0x04BA, 0x04BB},
    {0x04C0, 0x04C4},
    {0x04C7, 0x04C8},
    {0x04CB, 0x04CC},
    {0x04CF, 0x04F9},
    {0x2010, 0x2014},  // hyphens and dashes
    {0x2018, 0x201E},  // quotation marks
    {0x2020, 0x2022},  // daggers and the bullet
    {0x2026, 0x2026},  // ellipsis
    {0x2030, 0x2030},  // per mille
    {0x2039, 0x203A},  // single angle quotation marks
    {0x20AC, 0x20AC},  // euro sign
    {0x2122, 0x2122},  // trade mark
};
// END LETTER RANGES

// One letter code's text.
struct Letter {
    char32_t character;              // the letter as stored: composed and upper-cased
    char capital[LETTER_TEXT_SIZE];  // UTF-8 of `character`
    char small[LETTER_TEXT_SIZE];    // UTF-8 of its small letter (simple lower-case mapping,
                                     // kept only when it maps back to `character`; else the same)
};

// The letters of one list beyond ASCII: code FIRST_LETTER_CODE + i is letters[i], for i below
// count. A default table is empty (an ASCII list).
struct LetterTable {
    std::uint32_t count = 0;
    Letter letters[MAX_TABLE_LETTERS];
};

// True when `character` may stand in a word as it is: printable ASCII or one of LETTER_RANGES.
bool isLetterShown(char32_t character);

// Unicode's simple upper-case mapping of `character` when its capital is shown (isLetterShown
// or ASCII); otherwise `character` itself. ß, ΐ and ΰ have no simple capital and stay.
char32_t upperLetter(char32_t character);

// Composes `text[0..length)` to Unicode Normalization Form C in place (canonical decomposition,
// canonical order of combining marks, canonical composition) and returns the new length, cut
// to `capacity` characters (the room in `text`; a few characters decompose into more than
// they compose back to). Covers every character whose decomposition lies in Latin, Greek and
// Cyrillic with their combining marks; any other character is left as it is. `length` is at
// most 4 * MAX_WORD_LENGTH; what decomposes beyond 16 * MAX_WORD_LENGTH characters is cut.
std::uint32_t composeLetters(char32_t* text, std::uint32_t length, std::uint32_t capacity);

// The code of `character` (already composed and upper-cased; ASCII or isLetterShown): ASCII
// is its own code; any other character gets the table's code for it, a new one when the table
// has none yet. 0 when the table is full (MAX_TABLE_LETTERS letters beyond ASCII).
unsigned char letterCode(LetterTable* table, char32_t character);

// The character that `code` stands for: ASCII as itself, a table code as its letter, a code
// that is not in the table (or a null table) as U+FFFD.
char32_t letterCharacter(const LetterTable* table, unsigned char code);

// The UTF-8 text of the letter `code` in capitals or, when `isLowercase` is nonzero, in small
// letters (A-Z as a-z; a table code as its small letter). Without a table (null), or for a
// code not in it, a code above 127 is given as the byte itself, as the game showed it before
// letters had a table. The text is valid until the table changes.
const char* letterText(const LetterTable* table, unsigned char code, int isLowercase);

// The UTF-8 text of the first `letterCount` letters of `word` (all of them when it is
// shorter), as letterText gives each. In small letters a Σ that ends the whole word is
// written ς (the final sigma) and σ anywhere else.
std::string wordText(const LetterTable* table, const char* word, std::uint32_t letterCount,
                     int isLowercase);

// ---- The fill --------------------------------------------------------------------------------

constexpr std::uint32_t MAX_FILL_LETTERS = 2048;  // letter codes of one fill, at most

// The letters that fill a grid's empty squares for words 0 to wordCount - 1, as a string of
// codes in `fill` (room for MAX_FILL_LETTERS + 1 bytes; 0-terminated). A fill square draws one
// code of it at random, so a code that stands k times is drawn k times as often.
// - A list whose words hold only ASCII (A-Z, digits, hyphens, dots, apostrophes ...) gives 0
//   and an empty fill: the generator's own A-Z draw, one rand() a square, which every list had
//   before letters beyond ASCII were read, so such a list's grids stay exactly as they were.
// - A list holding a letter beyond ASCII gives its script's alphabet (A-Z, the 24 Greek
//   capitals or the 33 Russian capitals, whichever script most of its letters belong to), each
//   of these equally often, plus every other character its words hold (Ä, É, a hyphen, a
//   digit), each in the share it has among the list's letters, so that no square stands out.
//   Letters of the alphabet that the table lacks get new codes (none once the table is full).
// Returns the number of codes written.
std::uint32_t makeFillLetters(LetterTable* table, const char words[][MAX_WORD_LENGTH],
                              std::uint32_t wordCount, char* fill);
