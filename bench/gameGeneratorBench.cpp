// Benchmarks the game's grid generator (module game).
#include "game.h"
#include "generatorBench.h"

int main(int argc, char** argv) {
    return bench::runGeneratorBenchmarks(argc, argv, "game", createGlyphgrid);
}
