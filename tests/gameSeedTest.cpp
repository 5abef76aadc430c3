// Tests of when the game's grid generator seeds rand: once per process, from time() or from a
// given seed. Each case runs in a process of its own (one CTest entry each), so that its first
// call of the generator is the process's first.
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

// A puzzle number seeds the generator before the first build: the clock is then never read.
TEST(CreateGlyphgridSeed, AGivenSeedTakesThePlaceOfTheTime) {
    ASSERT_EQ(timeCallCount(), 0) << "another test ran first in this process";
    const Words list = wordListOf({"CAT", "DOG", "EMU"});
    pinTime(1000);
    seedGlyphgrid(1734791234u);
    LetterGrid numbered;
    EXPECT_EQ(createGlyphgrid(numbered, 8, list.rows, list.count), 3u);
    EXPECT_EQ(timeCallCount(), 0);

    std::srand(1734791234u);
    LetterGrid expected;
    EXPECT_EQ(createGlyphgrid(expected, 8, list.rows, list.count), 3u);
    EXPECT_EQ(squareRows(numbered, 8), squareRows(expected, 8));

    // Seeding again starts that number's sequence afresh.
    seedGlyphgrid(1734791234u);
    LetterGrid again;
    EXPECT_EQ(createGlyphgrid(again, 8, list.rows, list.count), 3u);
    EXPECT_EQ(squareRows(again, 8), squareRows(numbered, 8));
}

}  // namespace
