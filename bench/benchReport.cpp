// Runs one benchmark program's benchmarks and prints each of its figures beside its goal.
#include "benchReport.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

namespace bench {
namespace {

// The vector is built on the first call, so figures can be added at any point in the program. Rows
// are printed in the order they were added.
std::vector<Figure>& figures() {
    static std::vector<Figure> all;
    return all;
}

double secondsPerUnit(benchmark::TimeUnit unit) {
    switch (unit) {
        case benchmark::kNanosecond: return 1e-9;
        case benchmark::kMicrosecond: return 1e-6;
        case benchmark::kMillisecond: return 1e-3;
        case benchmark::kSecond: return 1.0;
    }
    return 1.0;
}

// Shows the runs as the console reporter does and keeps the median of each benchmark.
class MedianKeeper : public benchmark::ConsoleReporter {
public:
    // The key is the name given at registration, without the suffixes the library appends for
    // settings such as iterations or manual time, so a figure can look its benchmark up by that
    // plain name. A later run under the same key replaces the earlier one.
    std::map<std::string, Run> medians;

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // A single repetition has no aggregates: its one run stands for the median.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                medians[run.run_name.function_name] = run;
            } else if (run.run_type == Run::RT_Iteration && run.repetitions <= 1) {
                medians[run.run_name.function_name] = run;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

std::string formatValue(double value) {
    char text[64];
    // Very small and very large values get three significant digits: 0.00012345 becomes "0.000123"
    // and 12345678 becomes "1.23e+07". Negative values, possible after a subtraction, also come
    // here, while zero is excluded and prints as "0.000".
    if (value != 0.0 && (value < 0.01 || value >= 1e7)) {
        std::snprintf(text, sizeof text, "%.3g", value);
    } else if (value < 10.0) {
        std::snprintf(text, sizeof text, "%.3f", value);
    } else if (value < 1000.0) {
        std::snprintf(text, sizeof text, "%.1f", value);
    } else {
        std::snprintf(text, sizeof text, "%.0f", value);
    }
    return text;
}

// The median of benchmark `name`: its time per iteration in seconds, or its counter `counter`.
bool medianValue(const MedianKeeper& reporter, const std::string& name, const std::string& counter,
                 double* value, std::string* failure) {
    const auto found = reporter.medians.find(name);
    if (found == reporter.medians.end()) {
        *failure = "not run";
        return false;
    }
    const benchmark::BenchmarkReporter::Run& run = found->second;
    // This comes before any value is read, so a run that reported an error shows its message
    // instead of a time.
    if (run.error_occurred) {
        *failure = "error: " + run.error_message;
        return false;
    }
    // The library gives the time per iteration in the run's own unit, hence the conversion: 250 in
    // microseconds becomes 0.00025 s.
    if (counter.empty()) {
        *value = run.GetAdjustedRealTime() * secondsPerUnit(run.time_unit);
        return true;
    }
    const auto entry = run.counters.find(counter);
    if (entry == run.counters.end()) {
        *failure = "no counter " + counter;
        return false;
    }
    *value = entry->second.value;
    return true;
}

}  // namespace

void addFigure(const std::string& label, const std::string& benchmark, const std::string& counter,
               double scale, const std::string& unit, double goal, const std::string& goalText,
               const std::string& minus) {
    figures().push_back({label, benchmark, counter, scale, unit, goal, goalText, minus});
}

int runBenchmarks(int argc, char** argv) {
    // Initialize removes the flags it knows from argv, so whatever is left for the next check is
    // unrecognised.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    MedianKeeper reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::string table;
    bool isComplete = true;
    for (const Figure& figure : figures()) {
        double value = 0.0;
        std::string failure;
        bool isMeasured = medianValue(reporter, figure.benchmark, figure.counter, &value, &failure);
        double subtrahend = 0.0;
        // Both values are read from the same counter, and if the second is unavailable the row
        // shows its failure text instead of a number.
        if (isMeasured && !figure.minus.empty()) {
            isMeasured = medianValue(reporter, figure.minus, figure.counter, &subtrahend, &failure);
        }
        std::string measured = failure;
        std::string met = figure.goal > 0.0 ? "no" : "-";
        if (isMeasured) {
            // Subtraction happens before scaling: 0.0009 s less 0.0004 s at scale 1e3 gives 0.5.
            value = (value - subtrahend) * figure.scale;
            measured = formatValue(value) + (figure.unit.empty() ? "" : " " + figure.unit);
            if (figure.goal > 0.0) {
                // The comparison is strict, so a value equal to the goal is not met. A missed goal
                // leaves the exit status alone.
                met = value < figure.goal ? "yes" : "no";
            }
        } else {
            // One figure without a value, even because a filter left its benchmark out, makes the
            // exit status 1.
            isComplete = false;
        }
        table += "| " + figure.label + " | " + measured + " | " +
                 (figure.goalText.empty() ? "-" : figure.goalText) + " | " + met + " |\n";
    }
    std::printf("\n| figure | measured (median) | goal | met? |\n| --- | --- | --- | --- |\n%s",
                table.c_str());
    // Append mode keeps earlier rows, and only rows are written, without the header.
    if (const char* path = std::getenv("GLYPHGRID_BENCH_SUMMARY")) {
        if (std::FILE* file = std::fopen(path, "a")) {
            std::fputs(table.c_str(), file);
            std::fclose(file);
        }
    }
    return isComplete ? 0 : 1;
}

}  // namespace bench
