// Times one letter grid generator: 100 words in the game's 20 x 20 grid and in a 100 x 100 one.
#include "generatorBench.h"

#include <benchmark/benchmark.h>

#include <string>

#include "benchReport.h"
#include "benchWords.h"

namespace bench {
namespace {

constexpr std::uint32_t WORD_COUNT = 100;
constexpr std::uint32_t SIDES[] = {GRID_SIZE, GRID_CAPACITY};

LetterGrid grid;
WordList words;

void buildGrid(benchmark::State& state, Generator generator, std::uint32_t side) {
    std::uint32_t placed = 0;
    for (auto _ : state) {
        placed = generator(grid, side, words, WORD_COUNT);
        benchmark::DoNotOptimize(placed);
        benchmark::ClobberMemory();
    }
    // Short random words crowd the 20 x 20 grid, so some find no place there.
    state.counters["placed"] = placed;
}

}  // namespace

int runGeneratorBenchmarks(int argc, char** argv, const char* name, Generator generator) {
    makeWords(words, WORD_COUNT);
    for (const std::uint32_t side : SIDES) {
        const std::string benchmarkName =
            std::string("createGlyphgrid_") + name + "/side:" + std::to_string(side);
        benchmark::RegisterBenchmark(benchmarkName.c_str(), buildGrid, generator, side)
            ->Unit(benchmark::kMicrosecond);
        const std::string what = std::string(name) + " generator, 100 words, " +
                                 std::to_string(side) + " x " + std::to_string(side);
        addFigure("grid build: " + what, benchmarkName, "", 1e6, "us", 0.0, "");
        addFigure("words placed: " + what, benchmarkName, "placed", 1.0, "of 100", 0.0, "");
    }
    return runBenchmarks(argc, argv);
}

}  // namespace bench
