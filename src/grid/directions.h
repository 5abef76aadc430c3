// The directions a word may read in at each level of the game, shared by the builders, the
// finding of words, the cheat and the answer key.
#pragma once

#include <cstdint>

// One step along a word: letter i of a word starting at (row, column) lies at
// (row + i * rowStep, column + i * columnStep).
struct Direction {
    int rowStep;
    int columnStep;
};

constexpr std::uint32_t MIN_LEVEL = 1;
constexpr std::uint32_t MAX_LEVEL = 3;
constexpr std::uint32_t DEFAULT_LEVEL = 1;

// The levels' directions, each level's first: level 1 the first 2 (left to right, top to
// bottom), level 2 the first 4 (adds the diagonals that read downwards to the right and upwards
// to the right), level 3 all 8 (adds each of those backwards: right to left, bottom to top,
// upwards to the left, downwards to the left). Direction k + 4 is direction k backwards.
constexpr Direction DIRECTIONS[] = {
    {0, 1}, {1, 0}, {1, 1}, {-1, 1}, {0, -1}, {-1, 0}, {-1, -1}, {1, -1},
};
constexpr std::uint32_t DIRECTION_COUNT = sizeof DIRECTIONS / sizeof DIRECTIONS[0];

// The number of directions of `level` (the first that many of DIRECTIONS): 2, 4 or 8. A level
// below MIN_LEVEL counts as level 1 and one above MAX_LEVEL as level 3.
constexpr std::uint32_t directionCountOf(std::uint32_t level) {
    return level <= 1 ? 2 : level == 2 ? 4 : DIRECTION_COUNT;
}

// 1 when (rowStep, columnStep) is one of `level`'s directions, else 0.
constexpr int isLevelDirection(std::uint32_t level, int rowStep, int columnStep) {
    for (std::uint32_t k = 0; k < directionCountOf(level); ++k) {
        if (DIRECTIONS[k].rowStep == rowStep && DIRECTIONS[k].columnStep == columnStep) {
            return 1;
        }
    }
    return 0;
}
