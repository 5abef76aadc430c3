// Where the listed words lie in a grid as the game's lines find them at each level, and how a
// line's squares are read: the one locator of the cheat mode, the answer key and the tests.
#pragma once

#include <cstdint>
#include <vector>

#include "glyphgrid.h"

// Where the squares of a `side` x `side` grid lie, in pixels, as the game draws them: square
// (r, c) has its top-left corner at (left + c * squareSize, top + r * squareSize), and its
// circle, of squareSize / 2 whole pixels, lies around the point that far from the corner on
// both axes (at an odd squareSize half a pixel smaller than the square's own).
struct SquareLayout {
    float left;
    float top;
    std::uint32_t squareSize;
    std::uint32_t side;
};

// A point in the layout's pixels.
struct PixelPoint {
    float x;
    float y;
};

// The centre of the circle of `square` (row * side + column, below side * side).
PixelPoint squareCentreOf(const SquareLayout& layout, std::uint32_t square);

// Which squares a line touches, for the game and the answer key alike: every square whose
// circle lies at most its radius from the segment `from` to `to` (the boundary counts; a
// segment shorter than a millionth of a pixel is its start point), in index order. Writes the
// first `capacity` of them into `squares` (which may be null when capacity is 0) and gives how
// many the line touches.
std::uint32_t squaresTouched(const SquareLayout& layout, PixelPoint from, PixelPoint to,
                             std::uint32_t* squares, std::uint32_t capacity);

// The squares whose circles a line from the centre of square `from` to the centre of square
// `to` touches, in index order: what the game collects for a line drawn between those two
// centres in its window, whose squares are WINDOW_SIZE / side pixels wide with circles of half
// that, in whole pixels (half a square, but half a pixel less at an odd width). Both squares
// must lie in the `side` x `side` grid, 1 <= side <= GRID_CAPACITY.
std::vector<std::uint32_t> squaresUnderLine(std::uint32_t side, std::uint32_t from,
                                            std::uint32_t to);

// Puts `squares` (`count` indices row * side + column of a side x side grid, in index order)
// into the order a line from point (fromX, fromY) towards (toX, toY) passes them: by the
// projection of each square's centre on the line, ties in index order. Points are in squares,
// the centre of row r, column c being (c + 0.5, r + 0.5). A line of no length keeps the order.
// This is how levels 2 and 3 read a line, from either end.
void orderAlongLine(std::uint32_t* squares, std::uint32_t count, std::uint32_t side, double fromX,
                    double fromY, double toX, double toY);

// Which lines a locator gives.
enum OccurrenceLines {
    // Straight runs along the level's directions, each spelling a word read from its first
    // square: what the cheat mode shades.
    LINES_IN_DIRECTIONS = 0,
    // Every line between two square centres whose squares spell a word as the game reads them
    // at the level (index order at level 1, along the line from either end at levels 2 and 3):
    // what the answer key outlines. It holds every run of LINES_IN_DIRECTIONS.
    LINES_ACCEPTED = 1,
};

// One place where a line spells a word: the squares it touches, as square indices
// (row * side + column), in increasing order (locatePlacedWords: in the order the word reads
// them). The line runs from the centre of square `first` to the centre of square `last`.
struct Occurrence {
    std::vector<std::uint32_t> squares;
    std::uint32_t first;
    std::uint32_t last;
};

// The same without a heap: `squares` points at `count` indices in increasing order that live
// only for the call it is handed to.
struct OccurrenceLine {
    const std::uint32_t* squares;
    std::uint32_t count;
    std::uint32_t first;
    std::uint32_t last;
};

// Calls visit(line, context) for every line of kind `lines` in the `side` x `side` grid whose
// letters spell one of words 0 to wordCount - 1 at `level` (1 to 3): once for each place and
// word that gives it, so a set of squares may come more than once. Allocates nothing. A side
// above GRID_CAPACITY gives nothing.
void visitOccurrences(const char grid[][GRID_CAPACITY], std::uint32_t side,
                      const char words[][MAX_WORD_LENGTH], std::uint32_t wordCount,
                      std::uint32_t level, OccurrenceLines lines,
                      void (*visit)(const OccurrenceLine& line, void* context), void* context);

// The lines of visitOccurrences, each set of squares once however many words or lines give
// it, ordered by first square, then last square.
std::vector<Occurrence> locateOccurrences(const char grid[][GRID_CAPACITY], std::uint32_t side,
                                          const char words[][MAX_WORD_LENGTH],
                                          std::uint32_t wordCount, std::uint32_t level,
                                          OccurrenceLines lines);

// One place for each of words 0 to wordCount - 1, in list order: a run of LINES_IN_DIRECTIONS
// that reads the word, in any of the level's directions, with its squares in the order the word
// reads them, from `first` (its first letter) to `last`. Where the word reads so in more than
// one place (the fill spelled a copy, or the word is listed twice), the first by first and last
// square whose squares no earlier word took, so that two copies of a word, a palindrome or a
// word and its reverse never share a place: each of them is a right answer. An empty word, or
// one that no run spells on squares still free, gets none. What an answer key of the placed
// words outlines.
std::vector<Occurrence> locatePlacedWords(const char grid[][GRID_CAPACITY], std::uint32_t side,
                                          const char words[][MAX_WORD_LENGTH],
                                          std::uint32_t wordCount, std::uint32_t level);
