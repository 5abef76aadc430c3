// Fuzz target: arbitrary bytes as a word file, read by readWords and hidden in a square of side
// 0 to 101 taken from the input, by the game's grid generator and then by the placement (with a
// small search bound, so that each input stays quick), at level 1 and at level 2 or 3.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "grid/directions.h"
#include "fuzzInput.h"
#include "game.h"
#include "grid/placement.h"

namespace {

constexpr char UNTOUCHED = '\x7f';  // a byte the generator never writes unless a word holds it
constexpr std::uint32_t FUZZ_SEARCH_STEPS = 200000;

// Whether `word` reads somewhere in the n x n square in one of `level`'s directions.
bool isReadable(const LetterGrid& grid, std::uint32_t n, const char* word,
                std::uint32_t level = DEFAULT_LEVEL) {
    const auto length = static_cast<int>(std::strlen(word));
    const auto side = static_cast<int>(n);
    for (std::uint32_t d = 0; d < directionCountOf(level); ++d) {
        for (int row = 0; row < side; ++row) {
            for (int column = 0; column < side; ++column) {
                bool isReading = true;
                for (int i = 0; i < length && isReading; ++i) {
                    const int r = row + i * DIRECTIONS[d].rowStep;
                    const int c = column + i * DIRECTIONS[d].columnStep;
                    isReading = r >= 0 && r < side && c >= 0 && c < side && grid[r][c] == word[i];
                }
                if (isReading) {
                    return true;
                }
            }
        }
    }
    return false;
}

// Every cell of the square filled, every cell outside it as it was.
void checkSquare(const LetterGrid& grid, std::uint32_t n) {
    for (std::uint32_t row = 0; row < GRID_CAPACITY; ++row) {
        for (std::uint32_t column = 0; column < GRID_CAPACITY; ++column) {
            const char cell = grid[row][column];
            if (row < n && column < n && n <= GRID_CAPACITY) {
                failCheck(cell == '\0', "empty cell in a finished square");
            } else {
                failCheck(cell != UNTOUCHED, "cell outside the square changed");
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The generator seeds from the clock at its first call only; spend that call here, so that
    // the seed taken from each input decides every draw and a finding reproduces.
    LetterGrid grid;
    createGlyphgrid(grid, 0, nullptr, 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput input = splitFuzzInput(data, size);
    WordList words;
    const std::uint32_t count = readFuzzWords(input, words);
    const std::uint32_t n = input.sideByte % (GRID_CAPACITY + 2);  // 0 to 101

    static LetterGrid grid;
    std::memset(grid, UNTOUCHED, sizeof grid);
    seedGlyphgrid(input.seed);
    const std::uint32_t placed = createGlyphgrid(grid, n, words, count);

    failCheck(placed > count, "more words placed than given");
    if (n > GRID_CAPACITY) {
        failCheck(placed != 0, "words placed in a side above capacity");
    }
    checkSquare(grid, n);

    // The placement, from the same seed: its first build is the generator's, so it places at
    // least as many words, and each word it counts reads in the grid when it places them all.
    std::memset(grid, UNTOUCHED, sizeof grid);
    seedGlyphgrid(input.seed);
    PlacementStats stats;
    const std::uint32_t built =
        buildGlyphgridWithin(grid, n, words, count, FUZZ_SEARCH_STEPS, &stats);
    failCheck(built > count, "more words placed than given");
    failCheck((built == count) != (stats.verdict == PlacementVerdict::PLACED),
              "a verdict that does not match the words placed");
    // The count that refuses a list at once never refuses one that is placed.
    failCheck(built == count && n <= GRID_CAPACITY &&
                  fewestSquaresNeeded(words, count, 1) > std::uint64_t{n} * n,
              "a placed list counted as needing more squares than the grid has");
    failCheck(built < placed, "fewer words placed than the generator's first build");
    checkSquare(grid, n);
    if (built == count && n <= GRID_CAPACITY) {
        for (std::uint32_t k = 0; k < count; ++k) {
            failCheck(!isReadable(grid, n, words[k]), "a placed word reads nowhere");
        }
    }

    // At level 2 or 3 (the seed's lowest bit says which) every word it counts reads in one of
    // the level's directions.
    const std::uint32_t level = 2 + input.seed % 2;
    std::memset(grid, UNTOUCHED, sizeof grid);
    seedGlyphgrid(input.seed);
    const std::uint32_t leveled =
        buildGlyphgridWithin(grid, n, words, count, FUZZ_SEARCH_STEPS, nullptr, level);
    failCheck(leveled > count, "more words placed than given at a level");
    // What level 1 places at a seed, every level places at that seed.
    failCheck(built == count && leveled != count && n <= GRID_CAPACITY,
              "a list placed at level 1 refused at a higher level");
    checkSquare(grid, n);
    if (leveled == count && n <= GRID_CAPACITY) {
        for (std::uint32_t k = 0; k < count; ++k) {
            failCheck(!isReadable(grid, n, words[k], level), "a placed word reads nowhere");
        }
    }
    return 0;
}
