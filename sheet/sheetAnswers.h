// The answer key's content: every place where a straight line over the grid spells a listed
// word as the game reads it.
#pragma once

#include <cstdint>
#include <vector>

#include "glyphgrid.h"

// One place where a line spells a word: the squares it touches, as square indices
// (row * side + column) in increasing order, which is the order the game reads them in. The
// line runs from the centre of square `first` to the centre of square `last`.
struct Occurrence {
    std::vector<std::uint32_t> squares;
    std::uint32_t first;
    std::uint32_t last;
};

// The squares whose inscribed circles a line from the centre of square `from` to the centre of
// square `to` touches (distance to the segment at most half a square), in index order: what the
// game collects for a line drawn between those two centres. Both squares must lie in the
// `side` x `side` grid.
std::vector<std::uint32_t> squaresUnderLine(std::uint32_t side, std::uint32_t from,
                                            std::uint32_t to);

// Every set of squares that a line between two square centres touches and whose letters, in
// index order, equal one of words 0 to wordCount - 1 of `words`: the placed copies along rows
// and columns, copies the fill spelled by chance, diagonal ones read from their upper end, and
// single squares for one-letter words. A set is given once however many words or lines give
// it. Ordered by first square, then last square. A side above GRID_CAPACITY gives nothing.
std::vector<Occurrence> locateOccurrences(const char grid[][GRID_CAPACITY], std::uint32_t side,
                                          const char words[][MAX_WORD_LENGTH],
                                          std::uint32_t wordCount);

// One place for each of words 0 to wordCount - 1, in list order: where the word reads along one
// of `level`'s directions (directions.h), as the builders hide words. Where it reads so in more
// than one place (the fill spelled a copy, or the word is listed twice), the first place in
// reading order (by first letter's square, then by direction) that no earlier equal word took:
// each of them is a right answer. A word with no such place (empty, or longer than the side)
// gets none. `first` and `last` are the word's first and last letters. A side above
// GRID_CAPACITY gives nothing.
std::vector<Occurrence> locatePlacedWords(const char grid[][GRID_CAPACITY], std::uint32_t side,
                                          const char words[][MAX_WORD_LENGTH],
                                          std::uint32_t wordCount, std::uint32_t level);
