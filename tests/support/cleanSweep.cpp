// Test-side tools for the clean fill.
#include "cleanSweep.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "game.h"
#include "grid/directions.h"
#include "grid/placement.h"

std::vector<std::string> bundledListPaths(const std::string& examples) {
    std::vector<std::string> lists;
    for (const auto& entry : std::filesystem::directory_iterator(examples)) {
        if (entry.path().extension() == ".txt") {
            lists.push_back(entry.path().string());
        }
    }
    // A directory is iterated in no fixed order, so sorting gives the same list order on every
    // run.
    std::sort(lists.begin(), lists.end());
    return lists;
}

std::vector<std::uint8_t> exactFillSquares(const WordSource& source, const Puzzle& puzzle,
                                           bool* isSamePlacement) {
    const std::uint32_t size = source.choice.size;
    static LetterGrid grid;
    const char marker[] = {1};
    setGlyphgridFill(marker, 1);
    setGlyphgridCleanFill(nullptr);
    // The seed is set right before the build, so that the draws start from the puzzle's own
    // number.
    seedGlyphgrid(puzzle.number);
    buildGlyphgrid(grid, size, puzzle.words, puzzle.wordCount, source.choice.level);
    setGlyphgridFill(nullptr, 0);
    std::vector<std::uint8_t> isFill(std::size_t{size} * size, 0);
    *isSamePlacement = true;
    for (std::uint32_t row = 0; row < size; ++row) {
        for (std::uint32_t column = 0; column < size; ++column) {
            isFill[row * size + column] = grid[row][column] == 1 ? 1 : 0;
            // Squares holding the marker are skipped, as it stands there in place of the puzzle's
            // letter; one differing word square is enough to clear the flag.
            if (grid[row][column] != 1 && grid[row][column] != puzzle.grid[row][column]) {
                *isSamePlacement = false;
            }
        }
    }
    return isFill;
}

std::vector<std::string> spelledInFill(const Puzzle& puzzle, std::uint32_t size,
                                       const std::vector<std::uint8_t>& isFill,
                                       const ForbiddenWords& forbidden) {
    const std::set<std::string> words(forbidden.words.begin(), forbidden.words.end());
    // The longest word bounds each walk; with no forbidden words it stays 0, no square is read and
    // the result is empty.
    std::size_t longest = 0;
    for (const std::string& word : words) {
        longest = std::max(longest, word.size());
    }
    std::set<std::string> spelled;
    // Signed, because a step may take r or c to -1, which must end the walk rather than wrap
    // round.
    const auto side = static_cast<int>(size);
    for (int row = 0; row < side; ++row) {
        for (int column = 0; column < side; ++column) {
            for (std::uint32_t k = 0; k < directionCountOf(forbidden.level); ++k) {
                std::string line;
                bool isOverFill = false;
                int r = row;
                int c = column;
                while (r >= 0 && r < side && c >= 0 && c < side && line.size() < longest) {
                    line += puzzle.grid[r][c];
                    isOverFill = isOverFill || isFill[static_cast<std::size_t>(r * side + c)] != 0;
                    // Each prefix of the walk is looked up, so words sharing a start are all
                    // found, and a word further along is found from its own first square. With
                    // fill flags 0, 0, 1, a match of two letters is ignored but one of three
                    // counts.
                    if (isOverFill && words.count(line) != 0) {
                        spelled.insert(line);
                    }
                    r += DIRECTIONS[k].rowStep;
                    c += DIRECTIONS[k].columnStep;
                }
            }
        }
    }
    // The set has already dropped repeats and put the words in order.
    return std::vector<std::string>(spelled.begin(), spelled.end());
}
