// Fuzz target: arbitrary bytes as a word file, read by readWords and hidden by the game's grid
// generator in a square of side 0 to 101 taken from the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzzInput.h"
#include "game.h"

namespace {

constexpr char UNTOUCHED = '\x7f';  // a byte the generator never writes unless a word holds it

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
    std::srand(input.seed);
    const std::uint32_t placed = createGlyphgrid(grid, n, words, count);

    failCheck(placed > count, "more words placed than given");
    if (n > GRID_CAPACITY) {
        failCheck(placed != 0, "words placed in a side above capacity");
    }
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
    return 0;
}
