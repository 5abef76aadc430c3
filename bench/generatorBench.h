// Times one letter grid generator: 100 words in the game's 20 x 20 grid and in a 100 x 100 one.
#pragma once

#include <cstdint>

#include "glyphgrid.h"

namespace bench {

using Generator = std::uint32_t (*)(char grid[][GRID_CAPACITY], std::uint32_t n,
                                    const char words[][MAX_WORD_LENGTH],
                                    std::uint32_t wordCount);

// Registers the benchmarks and figures of `generator`, named `name` in the table, and runs
// them. Gives the process exit status.
int runGeneratorBenchmarks(int argc, char** argv, const char* name, Generator generator);

}  // namespace bench
