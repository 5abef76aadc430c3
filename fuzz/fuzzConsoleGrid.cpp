// Fuzz target: arbitrary bytes as a word file, read by readWords and placed by the console
// grid builder in a square of side 0 to 101 taken from the input, with time() pinned to the
// input's seed through a link seam (-Wl,--wrap=time), so that a finding reproduces.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ctime>

#include "consoleGrid.h"
#include "fuzzInput.h"

namespace {

std::time_t pinnedSeconds = 0;

}  // namespace

extern "C" std::time_t __wrap_time(std::time_t* result) {
    if (result != nullptr) {
        *result = pinnedSeconds;
    }
    return pinnedSeconds;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput input = splitFuzzInput(data, size);
    WordList words;
    const std::uint32_t count = readFuzzWords(input, words);
    // Sides 0 to GRID_CAPACITY + 1: the builder's callers keep 1 to GRID_CAPACITY, and the
    // sides outside that must leave the grid cleared.
    const std::uint32_t n = input.sideByte % (GRID_CAPACITY + 2);
    const std::uint32_t usedSide = n > GRID_CAPACITY ? 0 : n;

    static LetterGrid grid;
    std::memset(grid, '\x7f', sizeof grid);  // the builder clears all of it first
    pinnedSeconds = static_cast<std::time_t>(input.seed);
    const std::uint32_t placed = createGlyphgrid(grid, n, words, count);

    failCheck(placed > count, "more words placed than given");
    for (std::uint32_t row = 0; row < GRID_CAPACITY; ++row) {
        for (std::uint32_t column = 0; column < GRID_CAPACITY; ++column) {
            const char cell = grid[row][column];
            if (row < usedSide && column < usedSide) {
                failCheck(cell == '\0', "empty cell in a finished square");
            } else {
                failCheck(cell != '\0', "cell outside the square not cleared");
            }
        }
    }
    // Words never reach the square's last column or row, so its last cell is always a fill letter.
    if (usedSide > 0) {
        const char last = grid[usedSide - 1][usedSide - 1];
        failCheck(last < 'A' || last > 'Z', "last cell of the square is not a fill letter");
    } else {
        failCheck(placed != 0, "a word placed outside the grid");
    }
    return 0;
}
