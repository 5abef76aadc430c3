// Runs one benchmark program's benchmarks and prints each of its figures beside its goal.
#pragma once

#include <string>

namespace bench {

// One reported figure: the median over the repetitions of benchmark `benchmark`, either its
// time per iteration (when `counter` is empty, in seconds) or one of its counters, multiplied
// by `scale` and shown in `unit`.
struct Figure {
    std::string label;      // what the figure is, as the table shows it
    std::string benchmark;  // the registered benchmark name
    std::string counter;    // empty: the time per iteration
    double scale = 1.0;
    std::string unit;
    double goal = 0.0;      // the figure must stay below it; 0 for a figure without a goal
    std::string goalText;   // the goal as the table shows it, e.g. "< 1 ms"
    std::string minus;      // when set, the same value of this benchmark is subtracted first
};

// Adds a row to the table printed after the benchmarks have run; the parameters are the
// fields of Figure.
void addFigure(const std::string& label, const std::string& benchmark, const std::string& counter,
               double scale, const std::string& unit, double goal = 0.0,
               const std::string& goalText = "", const std::string& minus = "");

// Runs the benchmarks selected on the command line (Google Benchmark's own flags), then prints
// the table of figures: figure | measured | goal | met?. The rows are also appended to the file
// named by GLYPHGRID_BENCH_SUMMARY when that is set. Gives the process exit status.
int runBenchmarks(int argc, char** argv);

}  // namespace bench
