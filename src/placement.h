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

// How a build came to its grid: by the first random build, by one of the further builds, by
// the search with places in random order, or by the search that tries the places crossing the
// most letters first. A list left incomplete names the last of these that was tried.
enum class PlacementPath : std::uint8_t { FIRST_BUILD, REBUILD, SEARCH, PACKED_SEARCH };

// The work one build did, for tests that bound it without a clock.
struct PlacementStats {
    PlacementPath path = PlacementPath::FIRST_BUILD;
    std::uint32_t builds = 0;       // random builds made, the first one included
    std::uint64_t searchSteps = 0;  // steps of the searches together (0 when none ran)
};

// The same with the search bounded by `searchSteps` instead of SEARCH_STEP_LIMIT. A non-null
// `stats` receives the work this build did.
std::uint32_t buildGlyphgridWithin(char grid[][GRID_CAPACITY], std::uint32_t n,
                                   const char words[][MAX_WORD_LENGTH], std::uint32_t wordCount,
                                   std::uint32_t searchSteps, PlacementStats* stats = nullptr);
