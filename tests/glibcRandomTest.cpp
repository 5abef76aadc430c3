// Tests of the browser build's rand and srand, built here natively under other names, against
// this system's own glibc rand and srand.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

// web/glibcRandom.c, compiled for this test with rand and srand renamed.
extern "C" int webRand(void);
extern "C" void webSrand(unsigned int seed);

namespace {

// More than one build of 100 words in a 20 x 20 grid takes: three draws for each of ten tries a
// word, then one for each of the 400 squares at most.
constexpr int DRAWS_PER_SEED = 4000;

std::vector<int> glibcDraws(unsigned int seed, int count) {
    std::srand(seed);
    std::vector<int> draws;
    for (int i = 0; i < count; ++i) {
        draws.push_back(std::rand());
    }
    return draws;
}

std::vector<int> webDraws(unsigned int seed, int count) {
    webSrand(seed);
    std::vector<int> draws;
    for (int i = 0; i < count; ++i) {
        draws.push_back(webRand());
    }
    return draws;
}

TEST(GlibcRandom, EqualsGlibcForEverySeedKind) {
    // The edges of the seed's range, the seed taken as 1, and seeds whose first state word is
    // negative as a signed number.
    const unsigned int seeds[] = {0u,          1u,          2u,          127773u,    127774u,
                                  2147483646u, 2147483647u, 2147483648u, 2147483649u,
                                  3000000000u, 4294967294u, 4294967295u, 1767225600u};
    for (const unsigned int seed : seeds) {
        SCOPED_TRACE(seed);
        EXPECT_EQ(webDraws(seed, DRAWS_PER_SEED), glibcDraws(seed, DRAWS_PER_SEED));
    }
}

TEST(GlibcRandom, EqualsGlibcOverManySeeds) {
    // 20000 seeds spread over the whole 32-bit range, and the 20000 seconds from 2026-12-21.
    for (std::uint32_t i = 0; i < 20000; ++i) {
        for (const std::uint32_t seed : {i * 214749u + 7u, 1797811200u + i}) {
            const std::vector<int> expected = glibcDraws(seed, 64);
            ASSERT_EQ(webDraws(seed, 64), expected) << "seed " << seed;
        }
    }
}

TEST(GlibcRandom, SeedingAgainStartsTheSequenceAgain) {
    const std::vector<int> first = webDraws(42, 10);
    webDraws(7, 500);
    EXPECT_EQ(webDraws(42, 10), first);
}

}  // namespace
