// Packs a word list into the grid square by square: the placement's search for lists too tight
// for a search word by word (words that fill most of the grid, or must cross to fit at all).
#pragma once

#include <cstdint>
#include <vector>

#include "glyphgrid.h"

// What one packing run is given: the words, the square, the level's directions and the order in
// which it visits the squares.
struct PackingTask {
    std::uint32_t n = 0;                      // side of the square, 1 to GRID_CAPACITY
    const char (*words)[MAX_WORD_LENGTH] = nullptr;
    std::uint32_t wordCount = 0;              // every word 1 to n letters long
    std::uint32_t directionCount = 2;         // the first of DIRECTIONS the words may take
    std::vector<std::uint32_t> squareOrder;   // every square (row * n + column) once
    std::vector<std::uint32_t> wordOrder;     // every word once: the order candidates are tried
    std::vector<std::uint32_t> preferred;     // per word: the direction it tries first
                                              // (directionCount or more: none)
    std::uint64_t stepLimit = 0;              // the run gives up after this many steps
};

// Searches for a layout of every word of `task` in the top-left n x n square of `grid`: at the
// first square (in squareOrder) that is still open, either one of the words that can still go
// over it goes there, those crossing the most letters first, or the square stays empty, while
// the squares still open can hold the letters still to place. A word that has only one place
// left takes it at once. Returns 1 with every word written into the grid and every other square
// of the square 0; else 0 with the square all 0. `steps` grows by the steps taken (one step:
// one place of one word looked at once); the run gives up when they reach task.stepLimit. Draws
// nothing from rand().
// The steps a packing run takes to set itself up, before it looks at any square: for `wordCount`
// words of `slotCount` slots each (the level's directions times n * n).
std::uint64_t packingSetUpSteps(std::uint32_t slotCount, std::uint32_t wordCount);

// With a layout, `slots` holds each word's slot: d * n*n + row * n + column for a word starting
// at (row, column) in DIRECTIONS[d].
int packWords(char grid[][GRID_CAPACITY], const PackingTask& task, std::uint64_t& steps,
              std::vector<std::uint32_t>& slots);
