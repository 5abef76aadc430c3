// Benchmarks the console module's transposing grid builder.
#include "consoleGrid.h"
#include "generatorBench.h"

int main(int argc, char** argv) {
    return bench::runGeneratorBenchmarks(argc, argv, "console", createGlyphgrid);
}
