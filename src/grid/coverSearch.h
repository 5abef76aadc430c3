// Places a word list by covering: at every step the choice with the fewest ways left, a word's
// places or a square's words, for the tight lists the other searches give up on.
#pragma once

#include <cstdint>
#include <vector>

#include "glyphgrid.h"

// What one cover search is given.
struct CoverTask {
    std::uint32_t n = 0;                      // side of the square, 1 to GRID_CAPACITY
    const char (*words)[MAX_WORD_LENGTH] = nullptr;
    std::uint32_t wordCount = 0;              // every word 1 to n letters long
    std::uint32_t directionCount = 2;         // the first of DIRECTIONS the words may take
    std::vector<std::uint32_t> preferred;     // per word: the direction it tries first (empty:
                                              // none)
    std::uint64_t stepLimit = 0;              // the search gives up after this many steps
    std::uint32_t seed = 0;                   // the order of its choices among equals
};

// Searches for a layout of every word of `task` in the top-left n x n square of `grid`, in runs
// that start again (each with its own order among equal choices, drawn from `seed`) after a
// growing number of steps. In a run, while the squares still open can hold only the letters
// still to place, every open square must be covered: the search then takes the open square
// with the fewest words that can still go over it, or the unplaced word with the fewest places
// left, whichever has fewer, and tries each of them, crossing the most letters first. Returns 1
// with every word written into the grid, every other square 0 and each word's slot (slots.h)
// in `slots`; else 0 with the square all 0. `steps` grows by the steps taken; the search gives
// up when they reach task.stepLimit. Draws nothing from rand().
int coverWords(char grid[][GRID_CAPACITY], const CoverTask& task, std::uint64_t& steps,
               std::vector<std::uint32_t>& slots);
