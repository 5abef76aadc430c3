// Builds letter grids by transposing (words never cross) and prints them to standard output.
#pragma once

#include <cstdint>

#include "glyphgrid.h"
#include "words/letters.h"

// Clears all of `grid`, places words 0 to wordCount - 1 of `words` in the top-left n x n
// square on cells no other word took (vertical words by transposing the square), fills the
// empty cells of the square with random capitals and returns the number of words placed.
// Reseeds the standard generator with the time in seconds on every call. Callers keep
// 1 <= n <= GRID_CAPACITY and wordCount <= MAX_WORDS; with n 0 or above GRID_CAPACITY the grid
// is left all cleared and the result is 0.
std::uint32_t createGlyphgrid(char grid[][GRID_CAPACITY], std::uint32_t n,
                              const char words[][MAX_WORD_LENGTH], std::uint32_t wordCount);

// Prints the top-left n x n square of `grid` as n lines of n characters to standard output:
// each letter code as its letter in `letters` (UTF-8), or as the byte itself without a table.
void showGlyphgrid(const char grid[][GRID_CAPACITY], std::uint32_t n,
                   const LetterTable* letters = nullptr);
