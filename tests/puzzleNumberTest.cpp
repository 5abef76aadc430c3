// Tests of reading a puzzle number.
#include "puzzle/puzzleNumber.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

struct NumberCase {
    const char* text;
    bool isNumber;
    // In refused rows this 0 is only a filler: the test then expects the caller's earlier value
    // instead.
    std::uint32_t number;  // when isNumber
};

// The limits are tried from both sides: 4294967295 is the largest 32-bit value and is read,
// 4294967296 must be refused and not wrap to 0. Leading zeros may make a text longer than ten
// digits without making its number too large.
const NumberCase numberCases[] = {
    {"0", true, 0},
    {"7", true, 7},
    {"1734791234", true, 1734791234u},
    {"4294967295", true, 4294967295u},
    {"007", true, 7},
    {"00000000000000000000004294967295", true, 4294967295u},
    {"4294967296", false, 0},
    {"99999999999999999999999", false, 0},
    {"", false, 0},
    {"-1", false, 0},
    {"+1", false, 0},
    {" 1", false, 0},
    {"1 ", false, 0},
    {"12a", false, 0},
    {"0x10", false, 0},
    {"1e3", false, 0},
    {"1.0", false, 0},
    {"1:", false, 0},  // the characters just after '9' and before '0'
    {"/1", false, 0},
};

TEST(ParsePuzzleNumber, Table) {
    for (const NumberCase& c : numberCases) {
        SCOPED_TRACE(c.text);
        // No row holds 12345, so both a write on refusal and a missing write on success show up.
        std::uint32_t number = 12345;
        EXPECT_EQ(parsePuzzleNumber(c.text, &number), c.isNumber);
        EXPECT_EQ(number, c.isNumber ? c.number : 12345u) << "refused text changed the number";
    }
}

TEST(ParsePuzzleNumber, NoText) {
    std::uint32_t number = 5;
    EXPECT_FALSE(parsePuzzleNumber(nullptr, &number));
    EXPECT_EQ(number, 5u);
}

}  // namespace
