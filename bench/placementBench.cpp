// Measures the game's placement over many seconds (puzzle numbers) for real word lists: the
// share of seconds at which the generator's first build places the whole list (the game as it
// was), the share at which the placement does, and the time to a placed grid; and for lists that
// cannot be placed, the time until the placement gives up.
//   glyphgrid-bench-placement [SECONDS]     (default 1000 seconds a list, from 1766300000 on)
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "game.h"
#include "input.h"
#include "placement.h"

namespace {

// Lays out the same word lists twice per seed, once with createGlyphgrid and once with
// buildGlyphgrid, and prints Markdown tables comparing them. main gathers the lists, measure turns
// each into a Run, and the string helpers format that Run as a row. Only buildGlyphgrid is timed.
// Seeds count up from this constant, so two runs with the same argument try the same seeds and
// differ only in their timings.
constexpr std::uint32_t FIRST_SECOND = 1766300000;
// With 20 runs the median is read at index 20 / 2 = 10, the 11th shortest time.
constexpr std::uint32_t UNPLACEABLE_RUNS = 20;

struct List {
    std::string name;
    WordList words;
    std::uint32_t count = 0;
};

// Fills the list only once the file is open, so a failed open leaves it unchanged. The count is
// whatever readWords returns, and measure later compares it with the number of words placed.
bool readList(const std::string& name, const std::string& path, List& list) {
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return false;
    }
    list.name = name;
    list.count = readWords(file, list.words, MAX_WORDS);
    std::fclose(file);
    return true;
}

// `count` words of `length` random capitals, the same on every run.
List randomList(const std::string& name, std::uint32_t count, std::uint32_t length,
                std::uint32_t seed) {
    // The C++ standard fixes the output sequence of mt19937 for a given seed, and the plain
    // remainder avoids the library's distributions, whose results may differ between
    // implementations.
    std::mt19937 random(seed);
    List list;
    list.name = name;
    list.count = count;
    for (std::uint32_t i = 0; i < count; ++i) {
        for (std::uint32_t k = 0; k < length; ++k) {
            // A remainder of 0 gives 'A' and 25 gives 'Z'. Words are not compared with each other,
            // so one drawn twice stays in the list twice.
            list.words[i][k] = static_cast<char>('A' + random() % 26);
        }
        // Each row needs room for length + 1 characters, because the terminator follows the
        // letters.
        list.words[i][length] = '\0';
    }
    return list;
}

struct Run {
    std::uint32_t firstBuildPlaced = 0;  // seconds at which the first build placed every word
    std::uint32_t placed = 0;            // seconds at which the placement did
    std::vector<double> milliseconds;    // of each whole placement
};

Run measure(const List& list, std::uint32_t seconds) {
    Run run;
    LetterGrid grid;
    // The range is half open: 1000 seconds run from 1766300000 to 1766300999.
    for (std::uint32_t second = FIRST_SECOND; second < FIRST_SECOND + seconds; ++second) {
        // Seeding happens before both builds, so that the second starts from the same seed however
        // many random numbers the first has drawn.
        seedGlyphgrid(second);
        // A partly placed list counts as a miss: 99 words of 100 add 0, just as none would.
        run.firstBuildPlaced += createGlyphgrid(grid, GRID_SIZE, list.words, list.count) ==
                                        list.count
                                    ? 1
                                    : 0;
        seedGlyphgrid(second);
        // The seeding and the first build stay outside the timed span. A steady clock is not moved
        // by changes to the system time.
        const auto start = std::chrono::steady_clock::now();
        const std::uint32_t placed = buildGlyphgrid(grid, GRID_SIZE, list.words, list.count);
        const auto end = std::chrono::steady_clock::now();
        run.placed += placed == list.count ? 1 : 0;
        run.milliseconds.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    // Callers rely on this order: they read the median at size / 2 and the worst time at back().
    // Both need at least one run.
    std::sort(run.milliseconds.begin(), run.milliseconds.end());
    return run;
}

std::string percent(std::uint32_t part, std::uint32_t whole) {
    char text[32];
    // The factor 100.0 makes the division floating point: 993 of 1000 gives "99.3 %". The whole
    // must not be 0.
    std::snprintf(text, sizeof text, "%.1f %%", 100.0 * part / whole);
    return text;
}

std::string milliseconds(double value) {
    char text[32];
    // Short times keep two decimals, as in "3.27 ms", while 10 ms and more are rounded to whole
    // numbers, so 12.4 becomes "12 ms".
    std::snprintf(text, sizeof text, value < 10 ? "%.2f ms" : "%.0f ms", value);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    // atoi gives 0 for text that does not start with a number, so such an argument ends in the
    // usage message below. Zero seconds would leave measure without a single time to take a median
    // from.
    const std::uint32_t seconds = argc > 1 ? static_cast<std::uint32_t>(std::atoi(argv[1])) : 1000;
    if (seconds == 0) {
        std::fprintf(stderr, "Usage: %s [SECONDS]\n", argv[0]);
        return 1;
    }
    const std::string source = GLYPHGRID_SOURCE_DIR;
    std::vector<List> lists(4);
    // The first file that cannot be opened stops the chain, and the program ends before it prints
    // a table.
    if (!readList("16 fruits (examples/fruits.txt)", source + "/examples/fruits.txt", lists[0]) ||
        !readList("30 animals", source + "/tests/lists/animals30.txt", lists[1]) ||
        !readList("60 common words", source + "/tests/lists/common60.txt", lists[2]) ||
        !readList("100 three-letter words", source + "/tests/lists/threeLetters100.txt",
                  lists[3])) {
        return 1;
    }
    lists.push_back(randomList("100 random four-letter words (400 letters)", 100, 4, 4));

    std::string table;
    std::printf("| list, %u seconds each | first build places all | placed | median | worst |\n"
                "| --- | --- | --- | --- | --- |\n",
                seconds);
    for (const List& list : lists) {
        const Run run = measure(list, seconds);
        const std::string row = "| " + list.name + " | " + percent(run.firstBuildPlaced, seconds) +
                                " | " + percent(run.placed, seconds) + " | " +
                                milliseconds(run.milliseconds[run.milliseconds.size() / 2]) +
                                " | " + milliseconds(run.milliseconds.back()) + " |\n";
        // Each row is printed as soon as its list is done, while the summary rows collect in table
        // until the end. Those have four cells with "-" in the last two, unlike the five-cell rows
        // printed here.
        std::fputs(row.c_str(), stdout);
        table += "| placement, " + list.name + ": placed / median / worst | " +
                 percent(run.placed, seconds) + " / " +
                 milliseconds(run.milliseconds[run.milliseconds.size() / 2]) + " / " +
                 milliseconds(run.milliseconds.back()) + " | - | - |\n";
    }

    // Lists no layout holds: the search runs to its bound.
    const List unplaceable[] = {
        randomList("25 random 20-letter words", 25, 20, 25),
        randomList("100 random 8-letter words", 100, 8, 8),
    };
    // The placed share is measured here too, so a list that did fit after all would show as more
    // than 0.0 %.
    std::printf("\n| list that cannot be placed, %u seconds each | placed | median | worst |\n"
                "| --- | --- | --- | --- |\n",
                UNPLACEABLE_RUNS);
    for (const List& list : unplaceable) {
        const Run run = measure(list, UNPLACEABLE_RUNS);
        const std::string row = "| " + list.name + " | " + percent(run.placed, UNPLACEABLE_RUNS) +
                                " | " + milliseconds(run.milliseconds[run.milliseconds.size() / 2]) +
                                " | " + milliseconds(run.milliseconds.back()) + " |\n";
        std::fputs(row.c_str(), stdout);
        table += "| placement gives up, " + list.name + ": median / worst | " +
                 milliseconds(run.milliseconds[run.milliseconds.size() / 2]) + " / " +
                 milliseconds(run.milliseconds.back()) + " | - | - |\n";
    }
    // Appending keeps what the summary file already holds. Without the variable, or when the file
    // cannot be opened, the summary is skipped and the exit status stays 0.
    if (const char* path = std::getenv("GLYPHGRID_BENCH_SUMMARY")) {
        if (std::FILE* file = std::fopen(path, "a")) {
            std::fputs(table.c_str(), file);
            std::fclose(file);
        }
    }
    return 0;
}
