// Tests of when the game's grid generator seeds rand: once per process, from time(). Its own
// program, so that its first call of the generator is the process's first.
#include "game.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "gridHelpers.h"
#include "pinnedTime.h"

namespace {

TEST(CreateGlyphgridSeed, SeedsOnceFromTheTimeAtTheFirstCallWithinCapacity) {
    ASSERT_EQ(timeCallCount(), 0) << "another test ran first in this process";
    const Words list = wordListOf({"CAT", "DOG", "EMU"});
    LetterGrid grid;
    pinTime(1000);

    EXPECT_EQ(createGlyphgrid(grid, 101, list.rows, list.count), 0u);
    EXPECT_EQ(timeCallCount(), 0) << "a side above capacity seeded the generator";

    // A side of 0 draws nothing but still seeds.
    EXPECT_EQ(createGlyphgrid(grid, 0, list.rows, list.count), 0u);
    EXPECT_EQ(timeCallCount(), 1);
    LetterGrid first;
    EXPECT_EQ(createGlyphgrid(first, 8, list.rows, list.count), 3u);

    // The first build ran on the sequence of srand(1000); a later call must not reseed.
    pinTime(2000);
    std::srand(1000);
    LetterGrid second;
    EXPECT_EQ(createGlyphgrid(second, 8, list.rows, list.count), 3u);
    EXPECT_EQ(squareRows(second, 8), squareRows(first, 8));
    EXPECT_EQ(timeCallCount(), 1);
}

}  // namespace
