// Reads a puzzle number: the seed of the grid generator, written as a decimal number.
#include "puzzle/puzzleNumber.h"

bool parsePuzzleNumber(const char* text, std::uint32_t* number) {
    if (text == nullptr || *text == '\0') {
        return false;
    }
    std::uint64_t value = 0;
    for (const char* digit = text; *digit != '\0'; ++digit) {
        if (*digit < '0' || *digit > '9') {
            return false;
        }
        value = value * 10 + static_cast<std::uint64_t>(*digit - '0');
        // Checked at every digit, so a long run of digits cannot overflow the 64-bit sum.
        if (value > MAX_PUZZLE_NUMBER) {
            return false;
        }
    }
    *number = static_cast<std::uint32_t>(value);
    return true;
}
