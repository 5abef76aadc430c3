// Reads a puzzle number: the seed of the grid generator, written as a decimal number.
#pragma once

#include <cstdint>

constexpr std::uint32_t MAX_PUZZLE_NUMBER = 4294967295u;

// The messages of a missing and of an unreadable number (a printf format of the text given), as
// every program that takes --puzzle writes them.
constexpr const char* PUZZLE_MISSING_MESSAGE =
    "The option --puzzle needs a puzzle number, 0 to 4294967295\n";
constexpr const char* PUZZLE_INVALID_MESSAGE =
    "Not a puzzle number: '%s' (a puzzle number is a whole number from 0 to 4294967295)\n";

// Reads `text` as a puzzle number: one or more decimal digits, nothing else, at most
// MAX_PUZZLE_NUMBER. Returns true and sets *number when it is one; false otherwise (null or empty
// text, a sign, blanks, trailing characters, a value too large), leaving *number unchanged.
bool parsePuzzleNumber(const char* text, std::uint32_t* number);
