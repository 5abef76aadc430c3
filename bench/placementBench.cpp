// Measures the game's placement over many seconds (puzzle numbers) for real word lists: the
// share of seconds at which the generator's first build places the whole list (the game as it
// was), the share at which the placement does, and the time to a placed grid; and for lists that
// cannot be placed, the time until the placement gives up.
//   glyphgrid-bench-placement [SECONDS]     (default 1000 seconds a list, from 1766300000 on)
// With --hard, the lists that are hard to place instead: tight lists, families of random lists,
// and lists at levels 2 and 3 on sides 10, 15 and 30, each beside minisat's exact verdict (at
// most CPU seconds a list; tools/setup.sh bench installs minisat); lists cut from a grid at each
// level and side (placeable by construction; the refused ones beside minisat's verdict), random
// lists at levels 2 and 3 beside level 1 at the same numbers, and the time to refuse lists no
// grid holds.
//   glyphgrid-bench-placement --hard [--exact=CPU] [--cut=LISTS]
//       [--part=tight|families|levels|cut|dense|monotone|refusals]
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "exactPlacement.h"
#include "game.h"
#include "input.h"
#include "grid/placement.h"
#include "placementLists.h"

namespace {

// The numbers count up from here without a clock, so two runs of the benchmark try the same
// puzzles and their placed counts can be compared.
constexpr std::uint32_t FIRST_SECOND = 1766300000;
// Kept far below the default of 1000 because these lists make the search run to its bound at each
// number.
constexpr std::uint32_t UNPLACEABLE_RUNS = 20;

// A list in the array form the generator takes. Only the first `count` rows of `words` hold words;
// code that reads further finds nothing meaningful.
struct List {
    std::string name;
    WordList words;
    std::uint32_t count = 0;
};

// Returns false only when the file cannot be opened, and then `list` is left as it was. The count
// is whatever readWords reports, with MAX_WORDS as the limit passed to it.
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
    // The C++ standard fixes the sequence of mt19937 for a given seed, and the letters are taken
    // from it with a plain remainder. A standard distribution could turn the same sequence into
    // other letters with another library, and the lists would no longer be comparable.
    std::mt19937 random(seed);
    List list;
    list.name = name;
    list.count = count;
    for (std::uint32_t i = 0; i < count; ++i) {
        for (std::uint32_t k = 0; k < length; ++k) {
            list.words[i][k] = static_cast<char>('A' + random() % 26);
        }
        // The terminating zero takes a place in the row too, so `length` must stay below
        // MAX_WORD_LENGTH.
        list.words[i][length] = '\0';
    }
    return list;
}

// Results of one list over many numbers. measure() leaves `milliseconds` in ascending order, and
// main relies on that: the middle element is the median and the last one the worst.
struct Run {
    std::uint32_t firstBuildPlaced = 0;  // seconds at which the first build placed every word
    std::uint32_t placed = 0;            // seconds at which the placement did
    std::vector<double> milliseconds;    // of each whole placement
};

// Builds the list twice at each number, first with the plain generator and then with the full
// placement, and times only the second. `seconds` must be at least 1, or the callers would read
// the median and the worst of an empty vector.
Run measure(const List& list, std::uint32_t seconds) {
    Run run;
    LetterGrid grid;
    for (std::uint32_t second = FIRST_SECOND; second < FIRST_SECOND + seconds; ++second) {
        seedGlyphgrid(second);
        // The generator returns how many words it placed, and only a complete list counts: 29 of
        // 30 words adds 0, 30 of 30 adds 1.
        run.firstBuildPlaced += createGlyphgrid(grid, GRID_SIZE, list.words, list.count) ==
                                        list.count
                                    ? 1
                                    : 0;
        // The number is seeded again because the first build may have used up random values.
        // Without this the placement would not start from the state that the number stands for.
        seedGlyphgrid(second);
        const auto start = std::chrono::steady_clock::now();
        const std::uint32_t placed = buildGlyphgrid(grid, GRID_SIZE, list.words, list.count);
        const auto end = std::chrono::steady_clock::now();
        run.placed += placed == list.count ? 1 : 0;
        run.milliseconds.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    // Sorting happens after the last timing, so it costs the measurements nothing.
    std::sort(run.milliseconds.begin(), run.milliseconds.end());
    return run;
}

// The factor 100.0 comes first, so the whole expression is computed in floating point: 1 of 3
// gives 33.3 %, where integer division would give 0. `whole` must not be 0.
std::string percent(std::uint32_t part, std::uint32_t whole) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %%", 100.0 * part / whole);
    return text;
}

// Short times keep two decimals and longer ones none: 0.5 becomes "0.50 ms" and 12.4 becomes "12
// ms".
std::string milliseconds(double value) {
    char text[32];
    std::snprintf(text, sizeof text, value < 10 ? "%.2f ms" : "%.0f ms", value);
    return text;
}

// ---- Hard lists beside the exact verdict ------------------------------------------------------

constexpr std::uint32_t HARD_NUMBERS = 20;  // puzzle numbers a list of the tight and level parts

// Results of one list at one level and side. Unlike in Run, the times stay in the order of the
// puzzle numbers, so they go through median() and worst(), which do not need sorted input.
struct HardRun {
    std::uint32_t placed = 0;
    std::uint32_t placedBefore = 0;  // by the builds, searches and packing alone, as before the
                                     // cover search and the level-1 build came
    std::vector<double> milliseconds;
};

// Copies the words into the fixed array form, then places them at `numbers` successive puzzle
// numbers, timing each placement. The words must fit into a WordList. No plain first build is made
// here; the path noted in the statistics tells which stage produced the grid.
HardRun measureHard(const std::vector<std::string>& words, std::uint32_t n, std::uint32_t level,
                    std::uint32_t numbers) {
    List list;
    list.count = static_cast<std::uint32_t>(words.size());
    for (std::uint32_t i = 0; i < list.count; ++i) {
        // Writes at most MAX_WORD_LENGTH - 1 letters and ends the row with a zero in any case.
        std::snprintf(list.words[i], MAX_WORD_LENGTH, "%s", words[i].c_str());
    }
    HardRun run;
    LetterGrid grid;
    for (std::uint32_t second = FIRST_SECOND; second < FIRST_SECOND + numbers; ++second) {
        seedGlyphgrid(second);
        const auto start = std::chrono::steady_clock::now();
        // Declared inside the loop so that the path of one number cannot be read as that of the
        // next.
        PlacementStats stats;
        const std::uint32_t placed =
            buildGlyphgridWithin(grid, n, list.words, list.count, SEARCH_STEP_LIMIT, &stats, level);
        const auto end = std::chrono::steady_clock::now();
        run.placed += placed == list.count ? 1 : 0;
        // A complete grid counts here unless one of the two later stages made it, so this figure
        // can never exceed `placed`. An incomplete grid counts in neither.
        run.placedBefore += placed == list.count && stats.path != PlacementPath::COVER_SEARCH &&
                                    stats.path != PlacementPath::LEVEL_ONE
                                ? 1
                                : 0;
        run.milliseconds.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    return run;
}

// Works on its own copy, so the caller's times keep their order. With an even count it takes the
// upper of the two middle values: 1, 2, 3 and 10 give 3. `values` must not be empty.
std::string median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return milliseconds(values[values.size() / 2]);
}

// Needs at least one value, since max_element gives the end iterator for an empty range and that
// must not be read.
std::string worst(const std::vector<double>& values) {
    return milliseconds(*std::max_element(values.begin(), values.end()));
}

// There is no default case, so a compiler with switch warnings on can point out a verdict added
// later. UNKNOWN leaves the switch and shares the final return.
const char* verdictName(const bench::ExactResult& result) {
    switch (result.verdict) {
        case bench::ExactVerdict::PLACEABLE: return "placeable";
        case bench::ExactVerdict::UNPLACEABLE: return "cannot be placed";
        case bench::ExactVerdict::UNKNOWN: break;
    }
    return "no verdict";
}

// Gives the verdict with its time, such as "placeable (3.4 s)". The solver's problem text replaces
// the time only when there is no verdict; beside a real verdict it is dropped.
std::string exactText(const bench::ExactResult& result) {
    char text[96];
    std::snprintf(text, sizeof text, "%s (%.1f s)", verdictName(result), result.seconds);
    return result.problem.empty() || result.verdict != bench::ExactVerdict::UNKNOWN
               ? std::string(text)
               : std::string(verdictName(result)) + ": " + result.problem;
}

// Compares the placement with the exact solver on the shared tight lists plus one list read from a
// file. If that file cannot be read, the table is still made from the others.
void benchTightLists(std::uint32_t cpuSeconds) {
    std::vector<placementLists::NamedList> lists = placementLists::tightLists();
    List english;
    if (readList("32 English 10-letter words",
                 std::string(GLYPHGRID_SOURCE_DIR) + "/tests/lists/english10x32.txt", english)) {
        // The two pointers delimit the rows in use, and each row becomes a string that ends at its
        // zero.
        lists.push_back({english.name, std::vector<std::string>(english.words,
                                                                english.words + english.count)});
    }
    std::printf("\n| tight list, level 1, side 20, %u numbers | placed | median | worst | exact "
                "verdict |\n| --- | --- | --- | --- | --- |\n",
                HARD_NUMBERS);
    for (const placementLists::NamedList& list : lists) {
        const HardRun run = measureHard(list.words, GRID_SIZE, 1, HARD_NUMBERS);
        // Asked once a list, not once a number: whether a layout exists depends on the words, the
        // side and the level, while the puzzle number only steers the placement's random choices.
        const bench::ExactResult exact = bench::placeExactly(list.words, GRID_SIZE, 1, cpuSeconds);
        std::printf("| %s | %u / %u | %s | %s | %s |\n", list.name.c_str(), run.placed,
                    HARD_NUMBERS, median(run.milliseconds).c_str(), worst(run.milliseconds).c_str(),
                    exactText(exact).c_str());
        std::fflush(stdout);
    }
}

// Families of random lists, one puzzle number a list: how many lists are placed, how many the
// exact solver calls placeable, and how many of those the placement still refuses.
void benchFamilies(std::uint32_t cpuSeconds) {
    // The names are mere labels for the table, so a change to the numbers beside them needs the
    // same change in the text. With 34 words of 8 to 14 letters, a list has between 272 and 476
    // letters for 400 squares, so some lists can fit only by crossing.
    const placementLists::Family families[] = {
        {"40 words of 3 to 8 letters", 30, 40, 3, 8},
        {"60 words of 3 to 8 letters", 30, 60, 3, 8},
        {"100 words of 3 to 5 letters", 30, 100, 3, 5},
        {"30 words of 6 to 12 letters", 30, 30, 6, 12},
        {"40 words of 6 to 12 letters", 30, 40, 6, 12},
        {"30 words of 8 to 14 letters", 30, 30, 8, 14},
        {"34 words of 8 to 14 letters", 30, 34, 8, 14},
        {"25 words of 12 to 16 letters", 30, 25, 12, 16},
    };
    std::printf("\n| family of random lists, level 1, side 20, one number a list | lists | placed "
                "| exact: placeable / cannot / no verdict | placeable but refused | median | worst "
                "|\n| --- | --- | --- | --- | --- | --- | --- |\n");
    for (const placementLists::Family& family : families) {
        std::uint32_t placed = 0;
        // Indexed by the numeric value of the verdict. The row below prints elements 0, 1 and 2 as
        // placeable, cannot and no verdict, so the enumerators must keep that order.
        std::uint32_t counts[3] = {};
        std::uint32_t refused = 0;
        std::vector<double> times;
        for (std::uint32_t index = 0; index < family.listCount; ++index) {
            const std::vector<std::string> words = placementLists::familyList(family, index);
            // With a single number, `placed` is 0 or 1 and there is exactly one time, which is why
            // element 0 is taken below.
            const HardRun run = measureHard(words, GRID_SIZE, 1, 1);
            const bench::ExactResult exact = bench::placeExactly(words, GRID_SIZE, 1, cpuSeconds);
            placed += run.placed;
            times.push_back(run.milliseconds[0]);
            ++counts[static_cast<int>(exact.verdict)];
            // A list without a verdict is not counted as refused, so with a short CPU limit this
            // figure is a lower bound.
            refused += exact.verdict == bench::ExactVerdict::PLACEABLE && run.placed == 0 ? 1 : 0;
        }
        std::printf("| %s | %u | %u | %u / %u / %u | %u | %s | %s |\n", family.name,
                    family.listCount, placed, counts[0], counts[1], counts[2], refused,
                    median(times).c_str(), worst(times).c_str());
        std::fflush(stdout);
    }
}

// Crosses three real lists with two levels and three sides, which makes 18 rows of 20 placements
// and one exact run each. If one list cannot be read, this part prints no table, and runHard goes
// on with the next part.
void benchLevels(std::uint32_t cpuSeconds) {
    const std::string source = GLYPHGRID_SOURCE_DIR;
    List lists[3];
    if (!readList("30 animals", source + "/tests/lists/animals30.txt", lists[0]) ||
        !readList("60 common words", source + "/tests/lists/common60.txt", lists[1]) ||
        !readList("100 three-letter words", source + "/tests/lists/threeLetters100.txt",
                  lists[2])) {
        return;
    }
    std::printf("\n| list | level | side | placed (%u numbers) | median | worst | exact verdict "
                "|\n| --- | --- | --- | --- | --- | --- | --- |\n",
                HARD_NUMBERS);
    for (const List& list : lists) {
        const std::vector<std::string> words(list.words, list.words + list.count);
        for (const std::uint32_t level : {2u, 3u}) {
            for (const std::uint32_t n : {10u, 15u, 30u}) {
                const HardRun run = measureHard(words, n, level, HARD_NUMBERS);
                const bench::ExactResult exact = bench::placeExactly(words, n, level, cpuSeconds);
                std::printf("| %s | %u | %u | %u / %u | %s | %s | %s |\n", list.name.c_str(),
                            level, n, run.placed, HARD_NUMBERS, median(run.milliseconds).c_str(),
                            worst(run.milliseconds).c_str(), exactText(exact).c_str());
                std::fflush(stdout);
            }
        }
    }
}


// Lists cut from a random grid along the level's directions (placeable by construction), one
// puzzle number a list, per side and level: how many are placed, and how long it takes.
void benchCutLists(std::uint32_t listCount, bool isDense, std::uint32_t cpuSeconds) {
    std::printf("\n| lists cut from a grid%s | level | lists | words | letters | placed | placed "
                "before | refused, exact: placeable / no verdict | median | worst |\n| --- | --- "
                "| --- | --- | --- | --- | --- | --- | --- | --- |\n",
                isDense ? ", crossing wherever they fall" : "");
    for (const placementLists::CutFamily& family : placementLists::CUT_FAMILIES) {
        // The dense part takes the families that do not shorten words, and the other part those
        // that do. Called once with each value of `isDense`, the function covers every family
        // exactly once.
        if (family.isShortening == isDense) {
            continue;
        }
        for (const std::uint32_t level : {1u, 2u, 3u}) {
            std::uint32_t placed = 0;
            std::uint32_t placedBefore = 0;
            std::uint32_t words = 0;
            std::uint32_t letters = 0;
            // Indexed by verdict as in benchFamilies. The count of unplaceable lists gets no
            // column, because a list cut from a grid has that grid as a layout.
            std::uint32_t exactCounts[3] = {};
            std::vector<double> times;
            for (std::uint32_t index = 0; index < listCount; ++index) {
                // The directions depend on the level, so the list is cut anew for each level, and
                // rows of different levels do not describe the same words.
                const std::vector<std::string> list =
                    placementLists::cutList(family, directionCountOf(level), index);
                // Words and letters are summed over all lists and divided by the number of lists
                // when printed, so the table shows averages.
                words += static_cast<std::uint32_t>(list.size());
                for (const std::string& word : list) {
                    letters += static_cast<std::uint32_t>(word.size());
                }
                const HardRun run = measureHard(list, family.n, level, 1);
                placed += run.placed;
                placedBefore += run.placedBefore;
                times.push_back(run.milliseconds[0]);
                // A placed list has already shown that a layout exists. The solver, which may take
                // up to `cpuSeconds` a list, is therefore asked only about refused ones.
                if (run.placed == 0) {
                    ++exactCounts[static_cast<int>(
                        bench::placeExactly(list, family.n, level, cpuSeconds).verdict)];
                }
            }
            std::printf("| %u x %u, words of %u to %u letters | %u | %u | %.0f | %.0f | %u | %u | "
                        "%u / %u | %s | %s |\n",
                        family.n, family.n, family.shortest, family.longest, level, listCount,
                        static_cast<double>(words) / listCount,
                        static_cast<double>(letters) / listCount, placed, placedBefore,
                        exactCounts[0],
                        exactCounts[2], median(times).c_str(), worst(times).c_str());
            std::fflush(stdout);
        }
    }
}


// Random lists at levels 2 and 3 beside level 1 at the same numbers: the runs that level 1
// places and the level's own searches did not (placed now by the level-1 build of the number).
void benchMonotone(std::uint32_t listCount) {
    struct MonotoneFamily {
        const char* name;
        std::uint32_t n;
        std::uint32_t wordCount;
        std::uint32_t shortest;
        std::uint32_t longest;
    };
    const MonotoneFamily families[] = {
        {"18 words of 3 to 8 letters", 10, 18, 3, 8},
        {"60 words of 6 to 8 letters", 20, 60, 6, 8},
        {"100 words of 6 to 12 letters", 30, 100, 6, 12},
    };
    std::printf("\n| family, 3 numbers a list | side | level | lists | placed at level 1 | placed "
                "| by the level-1 build | median | worst |\n| --- | --- | --- | --- | --- | --- "
                "| --- | --- | --- |\n");
    for (const MonotoneFamily& family : families) {
        for (const std::uint32_t level : {2u, 3u}) {
            std::uint32_t atLevelOne = 0;
            std::uint32_t placed = 0;
            std::uint32_t byLevelOne = 0;
            std::vector<double> times;
            for (std::uint32_t index = 0; index < listCount; ++index) {
                // The seed is built from side, word count and index: side 10, 18 words and index 3
                // give 10018003. The level is left out on purpose, so that levels 2 and 3 get the
                // same lists. Indexes below 1000 keep the seeds of different families apart.
                const std::vector<std::string> words = placementLists::randomWordsOfLengths(
                    family.wordCount, family.shortest, family.longest,
                    family.n * 1000000 + family.wordCount * 1000 + index);
                List list;
                list.count = family.wordCount;
                for (std::uint32_t i = 0; i < list.count; ++i) {
                    std::snprintf(list.words[i], MAX_WORD_LENGTH, "%s", words[i].c_str());
                }
                // Three runs a list, so the placed counts are out of three times the number shown
                // in the lists column: 20 lists make 60 runs.
                for (std::uint32_t number = FIRST_SECOND; number < FIRST_SECOND + 3; ++number) {
                    LetterGrid grid;
                    seedGlyphgrid(number);
                    const std::uint32_t one = buildGlyphgrid(grid, family.n, list.words, list.count);
                    atLevelOne += one == list.count ? 1 : 0;
                    PlacementStats stats;
                    // Both builds must start from the same number, or the comparison with level 1
                    // would say nothing. The timer starts after the seeding and covers only the
                    // build at the higher level.
                    seedGlyphgrid(number);
                    const auto start = std::chrono::steady_clock::now();
                    const std::uint32_t here = buildGlyphgridWithin(
                        grid, family.n, list.words, list.count, SEARCH_STEP_LIMIT, &stats, level);
                    const auto end = std::chrono::steady_clock::now();
                    times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
                    placed += here == list.count ? 1 : 0;
                    if (stats.path == PlacementPath::LEVEL_ONE) {
                        ++byLevelOne;
                        // Written to stderr so that these notes do not break up the table on
                        // stdout.
                        std::fprintf(stderr, "level-1 build: %s, list %u, number %u, level %u\n",
                                     family.name, index, number, level);
                    }
                    // The rule under test: whatever level 1 places at a number, a higher level
                    // must place at that number too. A violation is only reported; it changes
                    // neither the counts nor the exit status.
                    if (one == list.count && here != list.count) {
                        std::fprintf(stderr, "NOT MONOTONE: %s, list %u, number %u, level %u\n",
                                     family.name, index, number, level);
                    }
                }
            }
            std::printf("| %s | %u | %u | %u | %u | %u | %u | %s | %s |\n", family.name, family.n,
                        level, listCount, atLevelOne, placed, byLevelOne, median(times).c_str(),
                        worst(times).c_str());
            std::fflush(stdout);
        }
    }
}


// The time to refuse lists no grid holds, at each level: those a count proves impossible
// (refused after one build) and those only the bound settles.
void benchRefusals(std::uint32_t numbers) {
    // An empty `words` marks the list that is generated in the loop below instead of being written
    // out here.
    struct Refused {
        const char* name;
        std::vector<std::string> words;
        std::uint32_t n;
    };
    // The first list has 72 different characters for 64 squares, so no square can be shared and
    // the words cannot fit. In the second only the A can be shared, and the other letters need 6 x
    // 3 = 18 squares where 16 exist. The random lists have 500 and 800 letters for 400 squares,
    // but their words may cross, so counting letters alone does not settle them.
    const std::vector<Refused> lists = {
        {"proven: nine 8-letter words sharing no letter, 8 x 8",
         {"ABCDEFGH", "IJKLMNOP", "QRSTUVWX", "YZabcdef", "ghijklmn", "opqrstuv", "wxyz0123",
          "456789!#", "$%&()*+,"},
         8},
        {"proven: 6 words of one shared and three repeated letters, 4 x 4",
         {"ABBB", "ACCC", "ADDD", "AEEE", "AFFF", "AGGG"}, 4},
        {"proven: 26 words of one letter 16 times (AAAA..., BBBB...), 20 x 20", {}, 20},
        {"bound: 25 random 20-letter words, 20 x 20", placementLists::randomWords(25, 20, 25), 20},
        {"bound: 100 random 8-letter words, 20 x 20", placementLists::randomWords(100, 8, 8), 20},
    };
    std::printf("\n| list that no grid holds, %u numbers | level | refused | median | worst |\n"
                "| --- | --- | --- | --- | --- |\n", numbers);
    // Taken by value, because the generated list is filled in here and `lists` is const.
    for (Refused list : lists) {
        if (list.words.empty()) {
            // 416 letters for 400 squares, no two words with a letter in common.
            for (char letter = 'A'; letter <= 'Z'; ++letter) {
                list.words.push_back(std::string(16, letter));
            }
        }
        for (const std::uint32_t level : {1u, 2u, 3u}) {
            const HardRun run = measureHard(list.words, list.n, level, numbers);
            // The table counts refusals, so the placed runs are subtracted: 5 numbers with none
            // placed print as 5 / 5.
            std::printf("| %s | %u | %u / %u | %s | %s |\n", list.name, level, numbers - run.placed,
                        numbers, median(run.milliseconds).c_str(),
                        worst(run.milliseconds).c_str());
            std::fflush(stdout);
        }
    }
}

// Reads the options and then runs the chosen parts one after the other, each printing its own
// table. Parsing starts at index 2 because main has already matched --hard at index 1. An unknown
// option ends the run before anything is measured.
int runHard(int argc, char** argv) {
    std::uint32_t cpuSeconds = 20;
    std::string part;
    std::uint32_t cutCount = 20;
    for (int i = 2; i < argc; ++i) {
        const std::string argument = argv[i];
        // rfind with position 0 can match only at the start, so this is a prefix test. The offsets
        // 6, 8 and 7 used below are the lengths of the three prefixes: "--cut=5" leaves "5".
        if (argument.rfind("--cut=", 0) == 0) {
            cutCount = static_cast<std::uint32_t>(std::atoi(argument.c_str() + 6));
            continue;
        }
        if (argument.rfind("--exact=", 0) == 0) {
            cpuSeconds = static_cast<std::uint32_t>(std::atoi(argument.c_str() + 8));
        } else if (argument.rfind("--part=", 0) == 0) {
            part = argument.substr(7);
        } else {
            std::fprintf(stderr,
                         "Usage: %s --hard [--exact=CPU] [--cut=LISTS] "
                         "[--part=tight|families|levels|cut|dense|monotone|refusals]\n",
                         argv[0]);
            return 1;
        }
    }
    // Separate tests instead of an else chain, so that an empty `part` runs all of them.
    if (part.empty() || part == "tight") {
        benchTightLists(cpuSeconds);
    }
    if (part.empty() || part == "levels") {
        benchLevels(cpuSeconds);
    }
    if (part.empty() || part == "families") {
        benchFamilies(cpuSeconds);
    }
    if (part.empty() || part == "cut") {
        benchCutLists(cutCount, false, cpuSeconds);
    }
    if (part.empty() || part == "dense") {
        benchCutLists(cutCount, true, cpuSeconds);
    }
    if (part.empty() || part == "refusals") {
        benchRefusals(5);
    }
    if (part.empty() || part == "monotone") {
        // The list count of --cut applies here as well. By default that is 20 lists, each placed
        // at three numbers for both levels.
        benchMonotone(cutCount);
    }
    return 0;
}

}  // namespace

// Without --hard, which must come first, this measures five lists that can be expected to fit and
// two that cannot. Rows go to stdout as they are ready, and a shorter form is collected for the
// summary file and written at the end.
int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--hard") {
        return runHard(argc, argv);
    }
    // atoi gives 0 for text that is not a number, so the check below catches a mistyped argument
    // as well as a plain 0, which would leave nothing to divide by or to take a median of.
    const std::uint32_t seconds = argc > 1 ? static_cast<std::uint32_t>(std::atoi(argv[1])) : 1000;
    if (seconds == 0) {
        std::fprintf(stderr, "Usage: %s [SECONDS]\n", argv[0]);
        return 1;
    }
    const std::string source = GLYPHGRID_SOURCE_DIR;
    // Sized in advance because readList fills existing elements; the random list is appended as
    // the fifth.
    std::vector<List> lists(4);
    // The reads stop at the first file that cannot be opened, and the program then ends before a
    // table heading is printed.
    if (!readList("16 fruits (examples/fruits.txt)", source + "/examples/fruits.txt", lists[0]) ||
        !readList("30 animals", source + "/tests/lists/animals30.txt", lists[1]) ||
        !readList("60 common words", source + "/tests/lists/common60.txt", lists[2]) ||
        !readList("100 three-letter words", source + "/tests/lists/threeLetters100.txt",
                  lists[3])) {
        return 1;
    }
    // 100 x 4 letters are as many as the 20 x 20 grid has squares, so without crossings the words
    // would have to fill it completely.
    lists.push_back(randomList("100 random four-letter words (400 letters)", 100, 4, 4));

    // Rows for the summary file, in a four-column form of their own whose last two columns stay
    // empty.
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
    std::printf("\n| list that cannot be placed, %u seconds each | placed | median | worst |\n"
                "| --- | --- | --- | --- |\n",
                UNPLACEABLE_RUNS);
    for (const List& list : unplaceable) {
        // The first-build share is computed here too but left out of the row, since the time until
        // the placement gives up is what matters for these lists.
        const Run run = measure(list, UNPLACEABLE_RUNS);
        const std::string row = "| " + list.name + " | " + percent(run.placed, UNPLACEABLE_RUNS) +
                                " | " + milliseconds(run.milliseconds[run.milliseconds.size() / 2]) +
                                " | " + milliseconds(run.milliseconds.back()) + " |\n";
        std::fputs(row.c_str(), stdout);
        table += "| placement gives up, " + list.name + ": median / worst | " +
                 milliseconds(run.milliseconds[run.milliseconds.size() / 2]) + " / " +
                 milliseconds(run.milliseconds.back()) + " | - | - |\n";
    }
    // Does nothing when the variable is not set. The file is opened for appending, so rows already
    // in it stay, and a second run adds its rows after them.
    if (const char* path = std::getenv("GLYPHGRID_BENCH_SUMMARY")) {
        if (std::FILE* file = std::fopen(path, "a")) {
            std::fputs(table.c_str(), file);
            std::fclose(file);
        }
    }
    return 0;
}
