// Builds the game's letter grid so that every word list that fits is played: the generator's
// random build first, and when that leaves words out, further builds and then a complete search.
#pragma once

#include <cstdint>

#include "grid/directions.h"
#include "glyphgrid.h"

// Further random builds of createGlyphgrid tried, on the same rand() sequence, before the search.
constexpr std::uint32_t REBUILD_COUNT = 20;

// Steps the search may take before it gives up on a list (one step: a candidate place of a word
// looked at once). Counted, never timed, so that one seed and one list give one grid everywhere.
constexpr std::uint32_t SEARCH_STEP_LIMIT = 40000000;

// The packing runs after the search has given up may take this many steps for every
// PACKING_SHARE_OF steps the search was allowed: 30 million after SEARCH_STEP_LIMIT.
constexpr std::uint64_t PACKING_SHARE = 3;
constexpr std::uint64_t PACKING_SHARE_OF = 4;

// The cover search, where the packing gave up too, may take this many steps for every
// COVER_SHARE_OF steps the search was allowed: 20 million after SEARCH_STEP_LIMIT.
constexpr std::uint64_t COVER_SHARE = 1;
constexpr std::uint64_t COVER_SHARE_OF = 2;

// The contract of createGlyphgridAtLevel (game.h): clears the top-left n x n square of `grid`,
// hides words 0 to wordCount - 1 (wordCount <= MAX_WORDS) in the directions of `level`
// (directions.h), crossing only where letters agree, fills every other cell with a random
// capital A-Z and returns the number of words placed; n > GRID_CAPACITY gives 0 and touches
// nothing. When a word can never be placed (empty, or longer than n), the generator's one build
// is the result. Otherwise, at level 1, the generator's build is the result when it places every
// word; else it builds again (REBUILD_COUNT times at most) and then searches every place of every
// word, most constrained word first, until all are placed or SEARCH_STEP_LIMIT steps are spent.
// At levels 2 and 3 the search comes first, each word's places starting with a direction dealt
// to it so that the words spread over the level's directions. When all of these give up without
// having tried every layout, the cover search follows (at every level, for lists of at most 1.5
// letters a square), and then, at levels 2 and 3, the whole level-1 build of the same puzzle
// number (the generator seeded again with glyphgridSeed()), so that every list level 1 places at
// a number is placed at that number at every level. A list whose letters need more squares than the grid has (fewestSquaresNeeded)
// is refused after the first build, without a search. A list it cannot place gives the largest
// number placed by any of its builds, with that build's grid. Randomness only from rand() and
// from generators seeded by it, so that a seed, a list, a side and a level give one grid.
std::uint32_t buildGlyphgrid(char grid[][GRID_CAPACITY], std::uint32_t n,
                             const char words[][MAX_WORD_LENGTH], std::uint32_t wordCount,
                             std::uint32_t level = DEFAULT_LEVEL);

// How a build came to its grid: by the first random build, by one of the further builds, by
// the search with places in random order, by the search that tries the places crossing the
// most letters first, by the packing, by the cover search (coverSearch.h) once those gave up,
// or, at levels 2 and 3, by the level-1 build of the same number once the level's own gave up.
// A list left incomplete names the last of these that was tried.
enum class PlacementPath : std::uint8_t {
    FIRST_BUILD, REBUILD, SEARCH, PACKED_SEARCH, PACKING, COVER_SEARCH, LEVEL_ONE
};

// What a build knows of its list: placed; or no grid of the side holds it, because a word is
// empty or longer than the side, or because its letters need more squares than the grid has
// however the words cross (squaresNeeded), or because a search tried every layout; or no
// layout was found within the bound, which proves nothing.
enum class PlacementVerdict : std::uint8_t {
    PLACED, WORD_TOO_LONG, TOO_MANY_LETTERS, NO_LAYOUT, NOT_FOUND
};

// The work one build did, for tests that bound it without a clock, and its verdict.
struct PlacementStats {
    PlacementPath path = PlacementPath::FIRST_BUILD;
    PlacementVerdict verdict = PlacementVerdict::PLACED;
    std::uint32_t builds = 0;       // random builds made, the first one included
    std::uint64_t searchSteps = 0;  // steps of the searches together (0 when none ran)
    std::uint64_t packingSteps = 0; // steps of the packing runs together (0 when none ran)
    std::uint64_t coverSteps = 0;   // steps of the cover search (0 when it did not run)
    std::uint64_t squaresNeeded = 0;  // the fewest squares the words can take, as proven cheaply
};

// The same with the search bounded by `searchSteps` instead of SEARCH_STEP_LIMIT. A non-null
// `stats` receives the work this build did.
std::uint32_t buildGlyphgridWithin(char grid[][GRID_CAPACITY], std::uint32_t n,
                                   const char words[][MAX_WORD_LENGTH], std::uint32_t wordCount,
                                   std::uint32_t searchSteps, PlacementStats* stats = nullptr,
                                   std::uint32_t level = DEFAULT_LEVEL);

// The fewest squares of an n x n grid that words 0 to wordCount - 1 can take in the directions
// of `level`, however they cross, by two cheap counts (the larger is given): each letter takes
// at least as many squares as the word that holds it most often has; and the letters of all the
// words less what they can share, where two words share at most one square unless they can lie
// along one line (an end of one the start of the other, or one inside the other, read backwards
// too at level 3). Above n * n, no layout exists.
std::uint64_t fewestSquaresNeeded(const char words[][MAX_WORD_LENGTH], std::uint32_t wordCount,
                                  std::uint32_t level);
