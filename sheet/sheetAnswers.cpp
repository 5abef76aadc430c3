// The answer key's content: every place where a straight line over the grid spells a listed
// word as the game reads it.
#include "sheetAnswers.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "directions.h"

std::vector<std::uint32_t> squaresUnderLine(std::uint32_t side, std::uint32_t from,
                                            std::uint32_t to) {
    // In square units with the origin at the centre of `from`: the segment runs to (dx, dy) and
    // every square centre is a lattice point (x, y). A centre touches when its projection lies
    // on the segment and its distance |dx*y - dy*x| / length is at most 1/2, that is
    // 4 * cross^2 <= length^2; all of it in integers, so no rounding decides a touch. A centre
    // outside the segment's bounding box, or whose projection falls outside the segment, is at
    // least one square away from it, out of reach.
    const std::int64_t fromRow = from / side;
    const std::int64_t fromColumn = from % side;
    const std::int64_t toRow = to / side;
    const std::int64_t toColumn = to % side;
    const std::int64_t dx = toColumn - fromColumn;
    const std::int64_t dy = toRow - fromRow;
    const std::int64_t lengthSquared = dx * dx + dy * dy;
    std::vector<std::uint32_t> squares;
    for (std::int64_t row = std::min(fromRow, toRow); row <= std::max(fromRow, toRow); ++row) {
        for (std::int64_t column = std::min(fromColumn, toColumn);
             column <= std::max(fromColumn, toColumn); ++column) {
            const std::int64_t x = column - fromColumn;
            const std::int64_t y = row - fromRow;
            const std::int64_t along = x * dx + y * dy;
            const std::int64_t cross = dx * y - dy * x;
            if (along >= 0 && along <= lengthSquared && 4 * cross * cross <= lengthSquared) {
                squares.push_back(static_cast<std::uint32_t>(row * side + column));
            }
        }
    }
    return squares;
}

std::vector<Occurrence> locateOccurrences(const char grid[][GRID_CAPACITY], std::uint32_t side,
                                          const char words[][MAX_WORD_LENGTH],
                                          std::uint32_t wordCount) {
    std::vector<Occurrence> found;
    if (side > GRID_CAPACITY) {
        return found;
    }
    // Only a text as long as some word can equal it; lengths beyond the grid never occur.
    std::vector<int> isWordLength(MAX_WORD_LENGTH, 0);
    std::uint32_t longest = 0;
    for (std::uint32_t i = 0; i < wordCount; ++i) {
        const std::uint32_t length = static_cast<std::uint32_t>(std::strlen(words[i]));
        isWordLength[length] = 1;
        longest = std::max(longest, length);
    }
    const std::uint32_t count = side * side;
    for (std::uint32_t first = 0; first < count; ++first) {
        for (std::uint32_t last = first; last < count; ++last) {
            // A line touches at least one square per row and per column it spans.
            const std::uint32_t rows = last / side - first / side + 1;
            const std::uint32_t columns = last % side > first % side ? last % side - first % side + 1
                                                                     : first % side - last % side + 1;
            if (std::max(rows, columns) > longest) {
                continue;
            }
            std::vector<std::uint32_t> squares = squaresUnderLine(side, first, last);
            if (squares.size() >= MAX_WORD_LENGTH || isWordLength[squares.size()] == 0) {
                continue;
            }
            std::string text;
            for (const std::uint32_t square : squares) {
                text.push_back(grid[square / side][square % side]);
            }
            int isListed = 0;
            for (std::uint32_t i = 0; i < wordCount && isListed == 0; ++i) {
                isListed = text == words[i] ? 1 : 0;
            }
            if (isListed == 0) {
                continue;
            }
            int isKnown = 0;
            for (const Occurrence& occurrence : found) {
                isKnown = isKnown != 0 || occurrence.squares == squares ? 1 : 0;
            }
            if (isKnown == 0) {
                found.push_back(Occurrence{std::move(squares), first, last});
            }
        }
    }
    return found;
}

std::vector<Occurrence> locatePlacedWords(const char grid[][GRID_CAPACITY], std::uint32_t side,
                                          const char words[][MAX_WORD_LENGTH],
                                          std::uint32_t wordCount, std::uint32_t level) {
    std::vector<Occurrence> placed;
    if (side > GRID_CAPACITY) {
        return placed;
    }
    const auto isTaken = [&](const std::vector<std::uint32_t>& squares) {
        return std::any_of(placed.begin(), placed.end(), [&](const Occurrence& occurrence) {
            return occurrence.squares == squares;
        });
    };
    for (std::uint32_t i = 0; i < wordCount; ++i) {
        const std::int64_t length = static_cast<std::int64_t>(std::strlen(words[i]));
        int isPlaced = length == 0 ? 1 : 0;
        for (std::uint32_t start = 0; start < side * side && isPlaced == 0; ++start) {
            for (std::uint32_t k = 0; k < directionCountOf(level) && isPlaced == 0; ++k) {
                // A one-letter word reads the same in every direction: its square once.
                if (length == 1 && k > 0) {
                    break;
                }
                const Direction direction = DIRECTIONS[k];
                const std::int64_t row = start / side;
                const std::int64_t column = start % side;
                const std::int64_t lastRow = row + (length - 1) * direction.rowStep;
                const std::int64_t lastColumn = column + (length - 1) * direction.columnStep;
                if (lastRow < 0 || lastRow >= side || lastColumn < 0 || lastColumn >= side) {
                    continue;
                }
                std::vector<std::uint32_t> squares;
                for (std::int64_t j = 0; j < length; ++j) {
                    const std::int64_t r = row + j * direction.rowStep;
                    const std::int64_t c = column + j * direction.columnStep;
                    if (grid[r][c] != words[i][j]) {
                        break;
                    }
                    squares.push_back(static_cast<std::uint32_t>(r * side + c));
                }
                if (squares.size() != static_cast<std::size_t>(length)) {
                    continue;
                }
                const auto last = static_cast<std::uint32_t>(lastRow * side + lastColumn);
                std::sort(squares.begin(), squares.end());
                if (!isTaken(squares)) {
                    placed.push_back(Occurrence{std::move(squares), start, last});
                    isPlaced = 1;
                }
            }
        }
    }
    return placed;
}
