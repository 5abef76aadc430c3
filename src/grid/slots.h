// The places words may still take in a square grid, kept as letters are written: the one
// bookkeeping of the placement's search, the packing and the cover search.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "grid/directions.h"
#include "glyphgrid.h"

// The i-th term (from 0) of the Luby sequence 1 1 2 1 1 2 4 1 1 2 1 1 2 4 8 ...: the step
// budgets of searches that start again, so that short runs try many orders and long runs still
// come.
constexpr std::uint64_t lubyTerm(std::uint64_t i) {
    std::uint64_t size = 1;
    std::uint64_t exponent = 0;
    while (size < i + 1) {
        size = 2 * size + 1;
        ++exponent;
    }
    while (size - 1 != i) {
        size = (size - 1) / 2;
        --exponent;
        i = i % size;
    }
    return std::uint64_t{1} << exponent;
}

// A place of a word is a slot: d * n*n + row * n + column starts the word at (row, column) in
// DIRECTIONS[d] (d below the level's direction count). A slot is open while the word fits
// there: inside the square and agreeing with every letter written (and, for the packing, over
// no square left empty for good). Writing a letter closes exactly the open slots that put
// another letter on its square, so open slots never need to be checked again, and a word's open
// count is its places left. Every closing is kept on a trail, so that it can be taken back.
struct SlotBook {
    std::uint32_t n = 0;
    std::uint32_t squareCount = 0;           // n * n
    std::uint32_t directionCount = 0;        // the first of DIRECTIONS the words take
    std::uint32_t slotCount = 0;             // slots of one word: directionCount * n * n
    std::uint32_t wordCount = 0;
    const char (*words)[MAX_WORD_LENGTH] = nullptr;
    std::vector<std::uint32_t> lengths;      // per word
    std::vector<std::uint8_t> isOpen;        // word * slotCount + slot
    std::vector<std::uint32_t> openCount;    // per word
    std::vector<std::uint8_t> isPlaced;      // per word: its slots no longer change
    std::vector<std::uint32_t> closed;       // word * slotCount + slot, in the order closed
    // Per word: the other words that are copies of it (the same word, or with the directions
    // of level 3 the same word backwards), which must never take its very squares.
    std::vector<std::vector<std::uint32_t>> copies;
    // Kept only when `isCounting`: per square, the open slots of unplaced words over it.
    int isCounting = 0;
    std::vector<std::uint32_t> coverCount;

    // Sets the book up for `wordCount` words of 1 to n letters in the first `directionCount`
    // directions, every slot inside the square open, no word placed, the trail empty.
    void reset(std::uint32_t side, std::uint32_t directions, const char (*list)[MAX_WORD_LENGTH],
               std::uint32_t count, int counting = 0);

    std::uint8_t* openOf(std::uint32_t word) {
        return isOpen.data() + static_cast<std::size_t>(word) * slotCount;
    }

    // The square (row * n + column) of letter i of a word at `slot`.
    std::uint32_t squareOf(std::uint32_t slot, std::uint32_t i) const {
        const Direction direction = DIRECTIONS[slot / squareCount];
        const std::uint32_t start = slot % squareCount;
        const auto step = static_cast<int>(i);
        const auto row = static_cast<std::uint32_t>(static_cast<int>(start / n) +
                                                    step * direction.rowStep);
        const auto column = static_cast<std::uint32_t>(static_cast<int>(start % n) +
                                                       step * direction.columnStep);
        return row * n + column;
    }

    // Closes `slot` of `word` when open. Returns 1 when that leaves the word no open slot.
    int close(std::uint32_t word, std::uint32_t slot) {
        const std::size_t index = static_cast<std::size_t>(word) * slotCount + slot;
        if (isOpen[index] == 0) {
            return 0;
        }
        isOpen[index] = 0;
        closed.push_back(static_cast<std::uint32_t>(index));
        if (isCounting) {
            uncount(word, slot);
        }
        return --openCount[word] == 0 ? 1 : 0;
    }

    // Takes the squares of `word` at `slot` out of coverCount.
    void uncount(std::uint32_t word, std::uint32_t slot) {
        for (std::uint32_t i = 0; i < lengths[word]; ++i) {
            --coverCount[squareOf(slot, i)];
        }
    }

    // Closes the open slots of every unplaced word that put a letter other than `letter` on
    // `square` (with letter 0, every open slot over it). `steps` grows by each unplaced word's
    // length times half the direction count. Returns 1 when some word is left no open slot.
    int closeOver(std::uint32_t square, char letter, std::uint64_t& steps);

    // Opens again every slot closed since the trail was `mark` long.
    void reopenTo(std::size_t mark);

    // 1 when `word` may not take a place that writes `newLetters` letters: none new, while a
    // copy of it is placed (its squares might be the copy's own).
    int isCopyPlace(std::uint32_t word, std::uint32_t newLetters) const {
        if (newLetters != 0) {
            return 0;
        }
        for (const std::uint32_t other : copies[word]) {
            if (isPlaced[other] != 0) {
                return 1;
            }
        }
        return 0;
    }

    // Marks `word` placed (its slots are no longer counted over squares) or unplaced again.
    void setPlaced(std::uint32_t word, int placed);
};
