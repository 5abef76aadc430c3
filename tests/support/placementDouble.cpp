// Test double of the game's generator and placement for the entry's tests: build k (from 1)
// gives a grid of the letter 'A' + k - 1 and places every word, except builds 2 to
// 1 + GLYPHGRID_UNPLACED_BUILDS, which place one word less, as a list the search cannot place
// at those numbers would. GLYPHGRID_BUILD_SECONDS makes each build after the first take that
// long, as the search on a hard list does.
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "game.h"
#include "grid/placement.h"

void seedGlyphgrid(std::uint32_t) {}

// Its grids are of one letter each; the fill of the list is not used.
void setGlyphgridFill(const char*, std::uint32_t) {}
void setGlyphgridCleanFill(const ForbiddenWords*) {}
std::uint32_t glyphgridUncleanSquares() {
    return 0;
}

std::uint32_t buildGlyphgridWithin(char grid[][GRID_CAPACITY], std::uint32_t n,
                                   const char[][MAX_WORD_LENGTH], std::uint32_t wordCount,
                                   std::uint32_t, PlacementStats* stats, std::uint32_t) {
    static int builds = 0;
    ++builds;
    for (std::uint32_t row = 0; row < n; ++row) {
        std::memset(grid[row], 'A' + (builds - 1) % 26, n);
    }
    const char* seconds = std::getenv("GLYPHGRID_BUILD_SECONDS");
    if (seconds != nullptr && builds >= 2) {
        std::this_thread::sleep_for(std::chrono::duration<double>(std::atof(seconds)));
    }
    const char* unplaced = std::getenv("GLYPHGRID_UNPLACED_BUILDS");
    const int isUnplaced = unplaced != nullptr && builds >= 2 && builds <= 1 + std::atoi(unplaced);
    if (stats != nullptr) {
        // An unplaced build is one the search gave up on within its bound.
        stats->verdict = isUnplaced ? PlacementVerdict::NOT_FOUND : PlacementVerdict::PLACED;
    }
    return isUnplaced && wordCount > 0 ? wordCount - 1 : wordCount;
}
