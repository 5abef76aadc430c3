// A fill that spells none of a list of forbidden words: the check of one square along a level's
// directions, the deterministic draw again of a fill letter that completes one, and the words a
// finished grid's fill spells.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "glyphgrid.h"

// Forbidden words as the letter codes of one puzzle's table (letters.h), each at least one
// letter, read along the directions of `level` (directions.h: 2, 4 or 8 of them).
struct ForbiddenWords {
    std::vector<std::string> words;
    std::uint32_t level = 1;
};

// Extra draws a fill square takes, each from a hash of the draw before, before every letter of
// the fill is tried in turn.
constexpr std::uint32_t CLEAN_REDRAWS = 16;

// 1 when a forbidden word reads, along one of the level's directions, over squares of the
// top-left n x n square of `grid` that all hold a letter (nonzero) and one of which is
// (row, column); else 0.
int spellsForbiddenThrough(const char grid[][GRID_CAPACITY], std::uint32_t n, std::uint32_t row,
                           std::uint32_t column, const ForbiddenWords& forbidden);

// Makes the letter just drawn at (row, column) one that completes no forbidden word there, the
// squares still empty (0) counting as no letter: when letters[draw % count] (already in the
// grid) completes one, letters drawn from a hash of `draw` and the square, at most
// CLEAN_REDRAWS times, then each of `letters` in turn from the last hash. The same grid, draw
// and square always give the same letter; the generator's own draws are not touched. Gives 1
// when the square's letter completes no forbidden word, 0 when no letter of `letters` can (the
// first draw's letter is then kept).
int drawCleanLetter(char grid[][GRID_CAPACITY], std::uint32_t n, std::uint32_t row,
                    std::uint32_t column, std::uint32_t draw, const char* letters,
                    std::uint32_t count, const ForbiddenWords& forbidden);

// The forbidden words (each once, in list order) that read along the level's directions over
// squares of which at least one is a fill square: isFill[row * n + column] nonzero.
std::vector<std::string> forbiddenInFill(const char grid[][GRID_CAPACITY], std::uint32_t n,
                                         const std::vector<std::uint8_t>& isFill,
                                         const ForbiddenWords& forbidden);
