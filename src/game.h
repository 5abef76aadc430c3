// Builds the game's letter grid: words hidden in the directions of a level (left to right or top
// to bottom at level 1), crossing only where their letters agree, the rest filled with random
// capitals.
#pragma once

#include <cstdint>

#include "grid/cleanFill.h"
#include "grid/directions.h"
#include "glyphgrid.h"

// Seeds the generator with `seed`, so that the next build makes the grid of that seed (a puzzle
// number is the seed). A build after this one does not seed from the time.
void seedGlyphgrid(std::uint32_t seed);

// The seed of the generator's last seeding (by seedGlyphgrid or seedGlyphgridOnce; 0 before
// any): a build that must begin again from its puzzle number's first draw seeds with it.
std::uint32_t glyphgridSeed();

// Seeds the generator with the time in seconds, as the first build does, unless it was seeded
// before: for builders that draw before any build of this module.
void seedGlyphgridOnce();

// Clears the top-left n x n square of `grid`, hides words 0 to wordCount - 1 of `words` in it
// at random places (at most MAX_PLACEMENT_ATTEMPTS tries each) and fills every cell left
// empty with a random capital A-Z. A word with a copy placed before it (the same word, or at
// level 3 the same word backwards) does not take a place where it would add no letter, so
// that every copy has squares of its own. Returns the number of words placed. n > GRID_CAPACITY
// gives 0 and leaves the grid untouched. The standard generator is seeded with the time in
// seconds at the first call of the process only, unless seedGlyphgrid seeded it before.
std::uint32_t createGlyphgrid(char grid[][GRID_CAPACITY], std::uint32_t n,
                              const char words[][MAX_WORD_LENGTH], std::uint32_t wordCount);

// The same in the directions of `level` (directions.h): each try draws one of the level's
// directions (rand() % their count), then the start row, then the start column, each within
// the places that keep the whole word inside the square. Level 1 is createGlyphgrid exactly,
// draw for draw.
std::uint32_t createGlyphgridAtLevel(char grid[][GRID_CAPACITY], std::uint32_t n,
                                     const char words[][MAX_WORD_LENGTH], std::uint32_t wordCount,
                                     std::uint32_t level);

// Gives every empty (0) cell of the top-left n x n square a random letter, one rand() draw per
// empty cell, row by row: the fill of createGlyphgrid, for grids laid out another way. The
// letter is a capital A-Z ('A' + draw % 26), or the code fill[draw % count] once
// setGlyphgridFill has given a fill.
void fillGlyphgridGaps(char grid[][GRID_CAPACITY], std::uint32_t n);

// Makes every later fill draw its letters from `fill`, `count` letter codes (nonzero; see
// makeFillLetters in letters.h), copied, of which the first MAX_FILL_LETTERS are kept. A null
// `fill` or a count of 0 gives back the A-Z fill.
void setGlyphgridFill(const char* fill, std::uint32_t count);

// Makes every later fill a clean one (cleanFill.h): each square's letter, drawn as above with
// one rand() draw, is drawn again by drawCleanLetter while it completes a word of `forbidden`
// (kept by pointer: it must outlive the fills) along the level's directions, with the placed
// words' letters and the fill letters drawn before it. The generator's draws, and so the
// placement, are those of today's fill; only such squares' letters change. Null gives back
// today's fill. Either way the count of glyphgridUncleanSquares starts again from 0.
void setGlyphgridCleanFill(const ForbiddenWords* forbidden);

// The fill squares since setGlyphgridCleanFill where no letter of the fill could keep every
// forbidden word out (only a list that forbids every fill letter there comes to this).
std::uint32_t glyphgridUncleanSquares();
