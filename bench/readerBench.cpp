// Times reading the word list: a file of 100 words, and a 50 MB file of which only the first
// 100 words may be read.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "benchReport.h"
#include "benchWords.h"
#include "input.h"

namespace {

constexpr std::uint32_t WORDS_PER_LINE = 10;
constexpr long long LARGE_FILE_BYTES = 50LL * 1024 * 1024;

WordList words;

// Writes words in lines of WORDS_PER_LINE until the file holds `wordCount` words or, with
// wordCount 0, at least `byteCount` bytes. Gives the offset just past the line that holds
// word 100, the furthest that reading 100 words may go.
long writeWordFile(const std::string& path, std::uint32_t wordCount, long long byteCount) {
    WordList source;
    bench::makeWords(source, MAX_WORDS);
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) {
        std::perror(path.c_str());
        std::exit(1);
    }
    long endOfWord100 = 0;
    long long written = 0;
    for (std::uint32_t i = 0; wordCount == 0 ? written < byteCount : i < wordCount; ++i) {
        const bool isLineEnd = (i + 1) % WORDS_PER_LINE == 0;
        written += std::fprintf(file, "%s%s", source[i % MAX_WORDS], isLineEnd ? "\n" : ", ");
        if (i + 1 == MAX_WORDS) {
            endOfWord100 = std::ftell(file);
        }
    }
    std::fclose(file);
    return endOfWord100;
}

// One read as the entry does it: open, read at most MAX_WORDS words, close.
void readFile(benchmark::State& state, std::string path) {
    std::uint32_t count = 0;
    long position = 0;
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "r");
        count = readWords(file, words, MAX_WORDS);
        position = std::ftell(file);
        std::fclose(file);
        benchmark::DoNotOptimize(count);
    }
    state.counters["words"] = count;
    state.counters["bytesRead"] = static_cast<double>(position);
}

}  // namespace

int main(int argc, char** argv) {
    std::string directoryTemplate =
        (std::filesystem::temp_directory_path() / "glyphgrid-bench-XXXXXX").string();
    if (mkdtemp(directoryTemplate.data()) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::filesystem::path directory = directoryTemplate;
    const std::string smallPath = (directory / "words100.txt").string();
    const std::string largePath = (directory / "words50MB.txt").string();
    writeWordFile(smallPath, MAX_WORDS, 0);
    const long limit = writeWordFile(largePath, 0, LARGE_FILE_BYTES);
    const auto largeBytes = static_cast<double>(std::filesystem::file_size(largePath));

    benchmark::RegisterBenchmark("readWords/100words", readFile, smallPath)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("readWords/50MB", readFile, largePath)
        ->Unit(benchmark::kMicrosecond);
    bench::addFigure("read a 100-word file (open, read, close)", "readWords/100words", "",
                      1e6, "us", 0.0, "");
    bench::addFigure("read a " + std::to_string(static_cast<long long>(largeBytes / 1048576)) +
                          " MiB file (open, read, close)",
                      "readWords/50MB", "", 1e6, "us", 0.0, "");
    bench::addFigure("50 MiB file: bytes consumed", "readWords/50MB", "bytesRead", 1.0, "bytes",
                      static_cast<double>(limit) + 1.0,
                      "<= " + std::to_string(limit) + " (stop after word 100)");
    bench::addFigure("50 MiB file: words stored", "readWords/50MB", "words", 1.0, "words", 0.0, "");

    const int status = bench::runBenchmarks(argc, argv);
    std::filesystem::remove_all(directory);
    return status;
}
