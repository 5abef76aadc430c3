// The game screen: the window with the instruction banner, the letter grid and the words to
// find, the mouse line that finds them and the cheat mode.
#pragma once

#include <cstdint>

#include "glyphgrid.h"

// Shows the top-left n x n square of `grid` and words 0 to wordCount - 1 of `words` in a
// window `windowSize` pixels wide and runs the game until the player closes the window.
// Returns 1 when the window opened and the game ran, 0 when the window could not be opened
// (nothing is drawn then). Both arrays are only read; n is at most GRID_CAPACITY.
int startGame(const char grid[][GRID_CAPACITY], std::uint32_t n,
              const char words[][MAX_WORD_LENGTH], std::uint32_t wordCount,
              std::uint32_t windowSize);
