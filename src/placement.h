// Builds the game's letter grid so that every word list that fits is played: the generator's
// random build first, and when that leaves words out, further builds and then a complete search.
#pragma once

#include <cstdint>

#include "glyphgrid.h"

// Further random builds of createGlyphgrid tried, on the same rand() sequence, before the search.
constexpr std::uint32_t REBUILD_COUNT = 20;

// Steps the search may take before it gives up on a list (one step: a candidate place of a word
// looked at once). Counted, never timed, so that one seed and one list give one grid everywhere.
constexpr std::uint32_t SEARCH_STEP_LIMIT = 40000000;

// The contract of createGlyphgrid (game.h): clears the top-left n x n square of `grid`, hides
// words 0 to wordCount - 1 (wordCount <= MAX_WORDS) left to right or top to bottom, crossing
// only where letters agree, fills every other cell with a random capital A-Z and returns the
// number of words placed. It runs createGlyphgrid first; when that places every word, its grid
// is the result. When a word can never be placed (empty, or longer than n), the first build is
// the result as well. Otherwise it builds again (REBUILD_COUNT times at most) and then searches
// every left-to-right and top-to-bottom place of every word, most constrained word first, until
// all are placed or SEARCH_STEP_LIMIT steps are spent. A list it cannot place gives the largest
// number placed by any of its builds, with that build's grid. Randomness only from rand().
std::uint32_t buildGlyphgrid(char grid[][GRID_CAPACITY], std::uint32_t n,
                             const char words[][MAX_WORD_LENGTH], std::uint32_t wordCount);

// The same with the search bounded by `searchSteps` instead of SEARCH_STEP_LIMIT.
std::uint32_t buildGlyphgridWithin(char grid[][GRID_CAPACITY], std::uint32_t n,
                                   const char words[][MAX_WORD_LENGTH], std::uint32_t wordCount,
                                   std::uint32_t searchSteps);
