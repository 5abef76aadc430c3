// Reads a puzzle number: the seed of the grid generator, written as a decimal number.
#pragma once

#include <cstdint>

constexpr std::uint32_t MAX_PUZZLE_NUMBER = 4294967295u;

// Reads `text` as a puzzle number: one or more decimal digits, nothing else, at most
// MAX_PUZZLE_NUMBER. Returns true and sets *number when it is one; false otherwise (null or empty
// text, a sign, blanks, trailing characters, a value too large), leaving *number unchanged.
bool parsePuzzleNumber(const char* text, std::uint32_t* number);
