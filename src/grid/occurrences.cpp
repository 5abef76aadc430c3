// Where the listed words lie in a grid as the game's lines find them at each level, and how a
// line's squares are read: the one locator of the cheat mode, the answer key and the tests.
#include "grid/occurrences.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <string>

#include "grid/directions.h"

namespace {

// A line touching more squares than this spells no word: a word has at most 99 letters.
constexpr std::uint32_t MAX_LINE_SQUARES = MAX_WORD_LENGTH - 1;

// A segment with less than this square length, in pixels, is taken as its start point.
constexpr double MIN_SEGMENT_LENGTH_SQUARED = 1e-12;

// What the words of a list are like, to skip lines that cannot spell any of them.
struct WordShapes {
    std::uint32_t longest = 0;
    bool isLength[MAX_WORD_LENGTH] = {};
    // isEnds[a][b]: some word starts with byte a and ends with byte b.
    bool isEnds[256][256] = {};
};

void describeWords(const char words[][MAX_WORD_LENGTH], std::uint32_t wordCount,
                   WordShapes* shapes) {
    for (std::uint32_t i = 0; i < wordCount; ++i) {
        const auto length = static_cast<std::uint32_t>(std::strlen(words[i]));
        if (length == 0) {
            continue;
        }
        shapes->isLength[length] = true;
        shapes->longest = std::max(shapes->longest, length);
        const auto firstByte = static_cast<unsigned char>(words[i][0]);
        const auto lastByte = static_cast<unsigned char>(words[i][length - 1]);
        shapes->isEnds[firstByte][lastByte] = true;
    }
}

// squaresUnderLine into `squares`, which has room for `capacity`: gives the number of squares
// the line touches, of which only the first `capacity` are written. The game's window: squares
// WINDOW_SIZE / side pixels wide from its corner.
std::uint32_t collectUnderLine(std::uint32_t side, std::uint32_t from, std::uint32_t to,
                               std::uint32_t* squares, std::uint32_t capacity) {
    const SquareLayout layout{0.0f, 0.0f, WINDOW_SIZE / side, side};
    return squaresTouched(layout, squareCentreOf(layout, from), squareCentreOf(layout, to),
                          squares, capacity);
}

// The index of the first of words 0 to wordCount - 1 equal to the `length` letters of `text`,
// or -1.
int listedWord(const char* text, std::uint32_t length, const char words[][MAX_WORD_LENGTH],
               std::uint32_t wordCount) {
    for (std::uint32_t i = 0; i < wordCount; ++i) {
        if (std::strncmp(text, words[i], length) == 0 && words[i][length] == '\0') {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Every run of a word along one of the level's directions, read from its first square.
void visitRuns(const char grid[][GRID_CAPACITY], std::uint32_t side,
               const char words[][MAX_WORD_LENGTH], std::uint32_t wordCount, std::uint32_t level,
               void (*visit)(const OccurrenceLine& line, void* context), void* context) {
    // The squares by their letter (a counting sort), so that each word is tried only from the
    // squares that hold its first letter.
    static std::uint32_t byLetter[GRID_CAPACITY * GRID_CAPACITY];
    std::uint32_t letterEnd[257] = {};
    for (std::uint32_t square = 0; square < side * side; ++square) {
        ++letterEnd[static_cast<unsigned char>(grid[square / side][square % side]) + 1];
    }
    for (std::uint32_t letter = 1; letter <= 256; ++letter) {
        letterEnd[letter] += letterEnd[letter - 1];
    }
    std::uint32_t filled[256];
    std::copy(letterEnd, letterEnd + 256, filled);
    for (std::uint32_t square = 0; square < side * side; ++square) {
        byLetter[filled[static_cast<unsigned char>(grid[square / side][square % side])]++] = square;
    }

    std::uint32_t squares[MAX_LINE_SQUARES];
    const auto last = static_cast<std::int64_t>(side) - 1;
    for (std::uint32_t i = 0; i < wordCount; ++i) {
        const char* word = words[i];
        const auto length = static_cast<std::int64_t>(std::strlen(word));
        if (length == 0 || length > static_cast<std::int64_t>(side)) {
            continue;
        }
        const auto firstLetter = static_cast<unsigned char>(word[0]);
        for (std::uint32_t k = 0; k < directionCountOf(level); ++k) {
            const Direction step = DIRECTIONS[k];
            for (std::uint32_t at = letterEnd[firstLetter]; at < letterEnd[firstLetter + 1];
                 ++at) {
                const std::int64_t row = byLetter[at] / side;
                const std::int64_t column = byLetter[at] % side;
                const std::int64_t endRow = row + (length - 1) * step.rowStep;
                const std::int64_t endColumn = column + (length - 1) * step.columnStep;
                if (endRow < 0 || endRow > last || endColumn < 0 || endColumn > last) {
                    continue;
                }
                std::int64_t letter = 1;
                while (letter < length &&
                       grid[row + letter * step.rowStep][column + letter * step.columnStep] ==
                           word[letter]) {
                    ++letter;
                }
                if (letter < length) {
                    continue;
                }
                // The run's indices change by one step each; in increasing order they start
                // at whichever end has the smaller one.
                const std::int64_t start = row * side + column;
                const std::int64_t end = endRow * side + endColumn;
                const std::int64_t stride = length > 1 ? (end - start) / (length - 1) : 0;
                const std::int64_t low = std::min(start, end);
                for (std::int64_t n = 0; n < length; ++n) {
                    squares[n] = static_cast<std::uint32_t>(low + n * std::abs(stride));
                }
                const OccurrenceLine line{squares, static_cast<std::uint32_t>(length),
                                          static_cast<std::uint32_t>(start),
                                          static_cast<std::uint32_t>(end)};
                visit(line, context);
            }
        }
    }
}

// Every line between two square centres that the game accepts at `level`.
void visitAcceptedLines(const char grid[][GRID_CAPACITY], std::uint32_t side,
                        const char words[][MAX_WORD_LENGTH], std::uint32_t wordCount,
                        std::uint32_t level,
                        void (*visit)(const OccurrenceLine& line, void* context), void* context) {
    static WordShapes shapes;
    shapes = WordShapes{};
    describeWords(words, wordCount, &shapes);
    std::uint32_t squares[MAX_LINE_SQUARES];
    std::uint32_t ordered[MAX_LINE_SQUARES];
    char text[MAX_WORD_LENGTH];
    const std::uint32_t count = side * side;
    for (std::uint32_t first = 0; first < count; ++first) {
        for (std::uint32_t last = first; last < count; ++last) {
            // A line touches at least one square per row and per column it spans.
            const std::uint32_t rows = last / side - first / side + 1;
            const std::uint32_t columns = last % side > first % side
                                              ? last % side - first % side + 1
                                              : first % side - last % side + 1;
            if (std::max(rows, columns) > shapes.longest) {
                continue;
            }
            // Read along the line, its letters run from one end square to the other, so the
            // two ends must be a word's first and last letters one way round or the other.
            const auto firstByte = static_cast<unsigned char>(grid[first / side][first % side]);
            const auto lastByte = static_cast<unsigned char>(grid[last / side][last % side]);
            if (level > 1 && !shapes.isEnds[firstByte][lastByte] &&
                !shapes.isEnds[lastByte][firstByte]) {
                continue;
            }
            const std::uint32_t touched =
                collectUnderLine(side, first, last, squares, MAX_LINE_SQUARES);
            if (touched > MAX_LINE_SQUARES || !shapes.isLength[touched]) {
                continue;
            }
            std::copy(squares, squares + touched, ordered);
            if (level > 1) {
                orderAlongLine(ordered, touched, side, first % side + 0.5, first / side + 0.5,
                               last % side + 0.5, last / side + 0.5);
            }
            for (std::uint32_t n = 0; n < touched; ++n) {
                text[n] = grid[ordered[n] / side][ordered[n] % side];
            }
            int isListed = listedWord(text, touched, words, wordCount) >= 0 ? 1 : 0;
            if (isListed == 0 && level > 1) {
                std::reverse(text, text + touched);
                isListed = listedWord(text, touched, words, wordCount) >= 0 ? 1 : 0;
            }
            if (isListed != 0) {
                visit(OccurrenceLine{squares, touched, first, last}, context);
            }
        }
    }
}

void collectOccurrence(const OccurrenceLine& line, void* context) {
    auto* found = static_cast<std::vector<Occurrence>*>(context);
    found->push_back(Occurrence{std::vector<std::uint32_t>(line.squares, line.squares + line.count),
                                std::min(line.first, line.last), std::max(line.first, line.last)});
}

// A run of visitRuns with its squares in the order the word reads them, from `first` to `last`.
void collectRun(const OccurrenceLine& line, void* context) {
    auto* runs = static_cast<std::vector<Occurrence>*>(context);
    std::vector<std::uint32_t> squares(line.squares, line.squares + line.count);
    if (line.first > line.last) {
        std::reverse(squares.begin(), squares.end());
    }
    runs->push_back(Occurrence{std::move(squares), line.first, line.last});
}

// 1 when the letters of `run`'s squares, in its order, are `word`.
int spells(const char grid[][GRID_CAPACITY], std::uint32_t side, const Occurrence& run,
           const char* word) {
    std::string text;
    for (const std::uint32_t square : run.squares) {
        text.push_back(grid[square / side][square % side]);
    }
    return text == word ? 1 : 0;
}

}  // namespace

PixelPoint squareCentreOf(const SquareLayout& layout, std::uint32_t square) {
    const auto radius = static_cast<float>(layout.squareSize / 2);
    const float cornerX =
        layout.left + static_cast<float>(square % layout.side * layout.squareSize);
    const float cornerY =
        layout.top + static_cast<float>(square / layout.side * layout.squareSize);
    return {cornerX + radius, cornerY + radius};
}

std::uint32_t squaresTouched(const SquareLayout& layout, PixelPoint from, PixelPoint to,
                             std::uint32_t* squares, std::uint32_t capacity) {
    const auto radius = static_cast<double>(layout.squareSize / 2);
    const double dx = static_cast<double>(to.x) - from.x;
    const double dy = static_cast<double>(to.y) - from.y;
    const double lengthSquared = dx * dx + dy * dy;
    // Only squares whose centres lie within the radius (and a pixel more) of the segment's
    // bounding box can be touched: the rows and columns of those are tested, in index order.
    const auto span = [&](float a, float b, float origin, std::uint32_t* first,
                          std::uint32_t* end) {
        const double size = layout.squareSize;
        const double side = layout.side;
        if (size <= 0.0) {
            *first = 0;
            *end = layout.side;
            return;
        }
        const double low = std::floor((std::min(a, b) - origin - 2.0 * radius - 1.0) / size);
        const double high = std::floor((std::max(a, b) - origin + 1.0) / size) + 1.0;
        *first = static_cast<std::uint32_t>(std::clamp(low, 0.0, side));
        *end = static_cast<std::uint32_t>(std::clamp(high, 0.0, side));
    };
    std::uint32_t firstColumn = 0;
    std::uint32_t endColumn = 0;
    std::uint32_t firstRow = 0;
    std::uint32_t endRow = 0;
    span(from.x, to.x, layout.left, &firstColumn, &endColumn);
    span(from.y, to.y, layout.top, &firstRow, &endRow);
    std::uint32_t count = 0;
    for (std::uint32_t row = firstRow; row < endRow; ++row) {
        for (std::uint32_t column = firstColumn; column < endColumn; ++column) {
            const std::uint32_t square = row * layout.side + column;
            const PixelPoint centre = squareCentreOf(layout, square);
            // The point of the segment nearest the centre, in double so that the squares of
            // pixel distances are exact and a touch at exactly the radius counts.
            double closestX = from.x;
            double closestY = from.y;
            if (lengthSquared >= MIN_SEGMENT_LENGTH_SQUARED) {
                const double along = ((centre.x - static_cast<double>(from.x)) * dx +
                                      (centre.y - static_cast<double>(from.y)) * dy) /
                                     lengthSquared;
                const double t = std::clamp(along, 0.0, 1.0);
                closestX = from.x + t * dx;
                closestY = from.y + t * dy;
            }
            const double offsetX = centre.x - closestX;
            const double offsetY = centre.y - closestY;
            if (offsetX * offsetX + offsetY * offsetY <= radius * radius) {
                if (count < capacity) {
                    squares[count] = square;
                }
                ++count;
            }
        }
    }
    return count;
}

std::vector<std::uint32_t> squaresUnderLine(std::uint32_t side, std::uint32_t from,
                                            std::uint32_t to) {
    std::vector<std::uint32_t> squares(collectUnderLine(side, from, to, nullptr, 0));
    collectUnderLine(side, from, to, squares.data(), static_cast<std::uint32_t>(squares.size()));
    return squares;
}

void orderAlongLine(std::uint32_t* squares, std::uint32_t count, std::uint32_t side, double fromX,
                    double fromY, double toX, double toY) {
    const double dx = toX - fromX;
    const double dy = toY - fromY;
    const auto along = [&](std::uint32_t square) {
        return (square % side + 0.5 - fromX) * dx + (square / side + 0.5 - fromY) * dy;
    };
    // An insertion sort: stable, so squares the line passes at once keep their index order, and
    // without the heap that std::stable_sort may take (a line holds at most a few dozen).
    for (std::uint32_t k = 1; k < count; ++k) {
        const std::uint32_t square = squares[k];
        const double key = along(square);
        std::uint32_t at = k;
        for (; at > 0 && along(squares[at - 1]) > key; --at) {
            squares[at] = squares[at - 1];
        }
        squares[at] = square;
    }
}

void visitOccurrences(const char grid[][GRID_CAPACITY], std::uint32_t side,
                      const char words[][MAX_WORD_LENGTH], std::uint32_t wordCount,
                      std::uint32_t level, OccurrenceLines lines,
                      void (*visit)(const OccurrenceLine& line, void* context), void* context) {
    if (side > GRID_CAPACITY) {
        return;
    }
    if (lines == LINES_IN_DIRECTIONS) {
        visitRuns(grid, side, words, wordCount, level, visit, context);
    } else {
        visitAcceptedLines(grid, side, words, wordCount, level, visit, context);
    }
}

std::vector<Occurrence> locateOccurrences(const char grid[][GRID_CAPACITY], std::uint32_t side,
                                          const char words[][MAX_WORD_LENGTH],
                                          std::uint32_t wordCount, std::uint32_t level,
                                          OccurrenceLines lines) {
    std::vector<Occurrence> all;
    visitOccurrences(grid, side, words, wordCount, level, lines, collectOccurrence, &all);
    std::stable_sort(all.begin(), all.end(), [](const Occurrence& a, const Occurrence& b) {
        return a.first != b.first ? a.first < b.first : a.last < b.last;
    });
    std::vector<Occurrence> found;
    std::set<std::vector<std::uint32_t>> known;
    for (Occurrence& occurrence : all) {
        if (known.insert(occurrence.squares).second) {
            found.push_back(std::move(occurrence));
        }
    }
    return found;
}

std::vector<Occurrence> locatePlacedWords(const char grid[][GRID_CAPACITY], std::uint32_t side,
                                          const char words[][MAX_WORD_LENGTH],
                                          std::uint32_t wordCount, std::uint32_t level) {
    // Every run as it reads, from its first square to its last (a palindrome, or a word beside
    // its reverse at level 3, reads from both ends of the same squares).
    std::vector<Occurrence> runs;
    visitOccurrences(grid, side, words, wordCount, level, LINES_IN_DIRECTIONS, collectRun, &runs);
    std::stable_sort(runs.begin(), runs.end(), [](const Occurrence& a, const Occurrence& b) {
        return a.first != b.first ? a.first < b.first : a.last < b.last;
    });
    // A place is its set of squares: once one word took it, no other word reads there.
    std::set<std::vector<std::uint32_t>> taken;
    std::vector<Occurrence> placed;
    for (std::uint32_t i = 0; i < wordCount; ++i) {
        for (const Occurrence& run : runs) {
            std::vector<std::uint32_t> squares = run.squares;
            std::sort(squares.begin(), squares.end());
            if (spells(grid, side, run, words[i]) && taken.insert(squares).second) {
                placed.push_back(run);
                break;
            }
        }
    }
    return placed;
}
