// Reads a word list file into a WordList.
#pragma once

#include <cstdint>
#include <cstdio>

#include "glyphgrid.h"

// Reads words from `file`, from its current position, into rows 0, 1, ... of `words` and
// returns how many it stored (at most `maxWords`). Words are separated by runs of blank,
// comma, semicolon, tab, carriage return and line feed; each is upper-cased byte by byte
// (a-z only) and cut to its first MAX_WORD_LENGTH - 1 bytes. A word runs on across the pieces
// in which long lines are read. Reading stops once `maxWords` words are stored. A null
// `file` or `words` gives 0 and reads nothing. The stream stays open.
std::uint32_t readWords(std::FILE* file, char words[][MAX_WORD_LENGTH], std::uint32_t maxWords);
