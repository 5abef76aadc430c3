// A fill that spells none of a list of forbidden words.
#include "grid/cleanFill.h"

#include "grid/directions.h"

namespace {

// True when `word` reads along `direction` over lettered squares, one of its letters standing
// on (row, column).
bool isSpelledThrough(const char grid[][GRID_CAPACITY], std::uint32_t n, std::uint32_t row,
                      std::uint32_t column, const std::string& word, const Direction& direction) {
    const auto length = static_cast<std::int64_t>(word.size());
    // A word with a repeated letter can lie over the square in more than one way, so each position
    // holding the square's letter is tried. An empty word never enters the loop and gives false.
    for (std::int64_t at = 0; at < length; ++at) {
        if (static_cast<unsigned char>(grid[row][column]) !=
            static_cast<unsigned char>(word[static_cast<std::size_t>(at)])) {
            continue;
        }
        // With CAT read left to right and its T (at = 2) on row 3, column 5, the word starts at
        // column 3 and ends at column 5. The signed 64-bit sums let a start before the grid's edge
        // come out negative instead of wrapping.
        const std::int64_t startRow = row - at * direction.rowStep;
        const std::int64_t startColumn = column - at * direction.columnStep;
        const std::int64_t endRow = startRow + (length - 1) * direction.rowStep;
        const std::int64_t endColumn = startColumn + (length - 1) * direction.columnStep;
        const auto side = static_cast<std::int64_t>(n);
        // The word runs in a straight line, so with both ends inside the square every letter
        // between them is inside too.
        if (startRow < 0 || startRow >= side || startColumn < 0 || startColumn >= side ||
            endRow < 0 || endRow >= side || endColumn < 0 || endColumn >= side) {
            continue;
        }
        bool isSpelled = true;
        for (std::int64_t i = 0; i < length && isSpelled; ++i) {
            const char letter = grid[startRow + i * direction.rowStep]
                                    [startColumn + i * direction.columnStep];
            isSpelled = letter != '\0' && letter == word[static_cast<std::size_t>(i)];
        }
        if (isSpelled) {
            return true;
        }
    }
    return false;
}

// A step of a small hash (splitmix32's finaliser): the next redraw's number.
std::uint32_t mix(std::uint32_t x) {
    x += 0x9E3779B9u;
    x = (x ^ (x >> 16)) * 0x85EBCA6Bu;
    x = (x ^ (x >> 13)) * 0xC2B2AE35u;
    return x ^ (x >> 16);
}

}  // namespace

int spellsForbiddenThrough(const char grid[][GRID_CAPACITY], std::uint32_t n, std::uint32_t row,
                           std::uint32_t column, const ForbiddenWords& forbidden) {
    // An empty square counts as no letter, so no word can read through it.
    if (grid[row][column] == '\0') {
        return 0;
    }
    const std::uint32_t directionCount = directionCountOf(forbidden.level);
    for (const std::string& word : forbidden.words) {
        for (std::uint32_t k = 0; k < directionCount; ++k) {
            if (isSpelledThrough(grid, n, row, column, word, DIRECTIONS[k])) {
                return 1;
            }
        }
    }
    return 0;
}

int drawCleanLetter(char grid[][GRID_CAPACITY], std::uint32_t n, std::uint32_t row,
                    std::uint32_t column, std::uint32_t draw, const char* letters,
                    std::uint32_t count, const ForbiddenWords& forbidden) {
    // With no letters to choose from the square is left as it is; this also keeps the remainders
    // by count below from dividing by zero.
    if (count == 0 || spellsForbiddenThrough(grid, n, row, column, forbidden) == 0) {
        return 1;
    }
    // The square's number is hashed in so that equal draws on different squares lead to different
    // redraws. Using GRID_CAPACITY as the row width makes that number independent of n.
    std::uint32_t state = draw ^ mix(row * GRID_CAPACITY + column);
    for (std::uint32_t redraw = 0; redraw < CLEAN_REDRAWS; ++redraw) {
        state = mix(state);
        // The letter has to be in the grid before the check, which reads the square from there.
        grid[row][column] = letters[state % count];
        if (spellsForbiddenThrough(grid, n, row, column, forbidden) == 0) {
            return 1;
        }
    }
    // Every letter in turn: a letter of no forbidden word always passes.
    for (std::uint32_t k = 0; k < count; ++k) {
        grid[row][column] = letters[(state + k) % count];
        if (spellsForbiddenThrough(grid, n, row, column, forbidden) == 0) {
            return 1;
        }
    }
    grid[row][column] = letters[draw % count];
    return 0;
}

std::vector<std::string> forbiddenInFill(const char grid[][GRID_CAPACITY], std::uint32_t n,
                                         const std::vector<std::uint8_t>& isFill,
                                         const ForbiddenWords& forbidden) {
    std::vector<std::string> spelled;
    const std::uint32_t directionCount = directionCountOf(forbidden.level);
    for (const std::string& word : forbidden.words) {
        bool isFound = false;
        for (std::uint32_t square = 0; square < n * n && !isFound; ++square) {
            // Words lying wholly on squares that are not fill are passed over; one that mixes both
            // kinds is still found from its fill square.
            if (isFill[square] == 0) {
                continue;
            }
            for (std::uint32_t k = 0; k < directionCount && !isFound; ++k) {
                // Squares are numbered row by row: with n = 10, square 37 is row 3, column 7.
                isFound = isSpelledThrough(grid, n, square / n, square % n, word, DIRECTIONS[k]);
            }
        }
        if (isFound) {
            spelled.push_back(word);
        }
    }
    return spelled;
}
