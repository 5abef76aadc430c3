// Runs one benchmark program's benchmarks and prints each of its figures beside its goal.
#include "benchReport.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

namespace bench {
namespace {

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
    std::map<std::string, Run> medians;

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                medians[run.run_name.function_name] = run;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

std::string formatValue(double value) {
    char text[64];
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

}  // namespace

void addFigure(const Figure& figure) { figures().push_back(figure); }

int runBenchmarks(int argc, char** argv) {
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
        const auto found = reporter.medians.find(figure.benchmark);
        std::string measured = "not run";
        std::string met = figure.goal > 0.0 ? "no" : "-";
        if (found == reporter.medians.end() || found->second.error_occurred) {
            isComplete = false;
            if (found != reporter.medians.end()) {
                measured = "error: " + found->second.error_message;
            }
        } else {
            const auto& run = found->second;
            double value = 0.0;
            if (figure.counter.empty()) {
                value = run.GetAdjustedRealTime() * secondsPerUnit(run.time_unit);
            } else {
                const auto counter = run.counters.find(figure.counter);
                value = counter == run.counters.end() ? -1.0 : counter->second.value;
            }
            value *= figure.scale;
            measured = formatValue(value) + " " + figure.unit;
            if (figure.goal > 0.0) {
                met = value < figure.goal ? "yes" : "no";
            }
        }
        table += "| " + figure.label + " | " + measured + " | " +
                 (figure.goalText.empty() ? "-" : figure.goalText) + " | " + met + " |\n";
    }
    std::printf("\n| figure | measured (median) | goal | met? |\n| --- | --- | --- | --- |\n%s",
                table.c_str());
    if (const char* path = std::getenv("GLYPHGRID_BENCH_SUMMARY")) {
        if (std::FILE* file = std::fopen(path, "a")) {
            std::fputs(table.c_str(), file);
            std::fclose(file);
        }
    }
    return isComplete ? 0 : 1;
}

}  // namespace bench
