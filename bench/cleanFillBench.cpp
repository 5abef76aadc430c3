// Measures the clean fill on the bundled lists (examples/): how often today's fill spells a word
// of each built-in list (data/avoid/) at each level, and a sweep of --clean puzzles at level 3
// that reads every line of each grid for a forbidden word over a fill square.
//   glyphgrid-bench-clean-fill [NUMBERS] [SWEEP]   (default 150 numbers a list and level, and
//                                                   10000 --clean puzzles in all)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cleanSweep.h"
#include "puzzle/puzzlePipeline.h"

namespace {

// Builds puzzles from each example word list and counts how often the squares filled around the
// words spell something forbidden. The first pass builds plain puzzles at levels 1 to 3, printing
// a row for each list and level and then the totals. The second builds each sweep puzzle twice
// under one number, plain and then clean, timing both and checking the clean one. Both passes
// reuse a single Puzzle, so a grid must be examined before the next build. The exit status depends
// on the sweep's counts alone.
constexpr std::uint32_t FIRST_PUZZLE = 1767225600;  // 2027-01-01 00:00 UTC

std::vector<std::string> bundledLists() {
    return bundledListPaths((std::filesystem::path(GLYPHGRID_SOURCE_DIR) / "examples").string());
}

// Hands the caller ownership of a freshly read source. A result of 0 from readWordSource counts as
// failure: the message goes to stderr and the whole process exits with 1, so callers need no check
// of their own.
std::unique_ptr<WordSource> sourceOf(const std::string& path, const PuzzleChoice& choice) {
    auto source = std::make_unique<WordSource>();
    std::string message;
    if (readWordSource(path.c_str(), choice, EMPTY_LIST_PLAYED, source.get(), &message) == 0) {
        std::fprintf(stderr, "%s", message.c_str());
        std::exit(1);
    }
    return source;
}

// Drops the folders and the extension: "examples/animals.txt" becomes "animals".
std::string nameOf(const std::string& path) {
    return std::filesystem::path(path).stem().string();
}

}  // namespace

int main(int argc, char* argv[]) {
    const std::uint32_t numbers = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 150;
    const std::uint32_t sweep = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 10000;
    const std::vector<std::string> lists = bundledLists();
    std::vector<std::pair<std::string, AvoidWords>> builtIn;
    AvoidWords all;
    for (const BuiltInAvoidList& list : builtInAvoidLists()) {
        // A new `words` for each list gives that list its own column, while `all` is passed to
        // every round and becomes the last column.
        AvoidWords words;
        std::string message;
        readAvoidText(list.text, list.language, &words, &message);
        readAvoidText(list.text, list.language, &all, &message);
        builtIn.emplace_back(list.language, words);
    }
    builtIn.emplace_back("all", all);

    // Today's fill: grids of `numbers` numbers (size 20) whose fill spells a word of each list.
    std::printf("Today's fill, %u puzzles a list and level (size 20): grids whose fill spells a "
                "word of each built-in list\n\n| word list | level |",
                numbers);
    // The columns follow the order of builtIn, and the rows below index their counts by the same
    // k, so that order must stay fixed from here on.
    for (const auto& [language, words] : builtIn) {
        std::printf(" %s |", language.c_str());
    }
    std::printf("\n|---|---|");
    for (std::size_t k = 0; k < builtIn.size(); ++k) {
        std::printf("---|");
    }
    std::printf("\n");
    // Four rows let the level, 1 to 3, serve directly as the index; row 0 stays at zero and is not
    // printed.
    std::vector<std::vector<std::uint32_t>> totals(4, std::vector<std::uint32_t>(builtIn.size()));
    auto puzzle = std::make_unique<Puzzle>();
    for (const std::string& path : lists) {
        for (std::uint32_t level = 1; level <= 3; ++level) {
            PuzzleChoice choice;
            choice.level = level;
            const auto source = sourceOf(path, choice);
            std::vector<std::uint32_t> spelling(builtIn.size());
            for (std::uint32_t i = 0; i < numbers; ++i) {
                // Every list and level uses the same run of consecutive numbers, so the rows
                // compare like with like.
                buildPuzzle(*source, FIRST_PUZZLE + i, puzzle.get());
                bool isSame = false;
                // Which squares are fill depends on the puzzle and not on the avoid list, so one
                // call serves all the columns.
                const auto isFill = exactFillSquares(*source, *puzzle, &isSame);
                for (std::size_t k = 0; k < builtIn.size(); ++k) {
                    // The codes are derived from this puzzle's letters, so they are worked out
                    // again for each puzzle.
                    const ForbiddenWords forbidden =
                        forbiddenCodes(builtIn[k].second, puzzle->letters, level);
                    // Counts grids, not words: a grid that spells three words of a list still adds
                    // 1.
                    spelling[k] +=
                        spelledInFill(*puzzle, choice.size, isFill, forbidden).empty() ? 0 : 1;
                }
            }
            std::printf("| %s | %u |", nameOf(path).c_str(), level);
            for (std::size_t k = 0; k < builtIn.size(); ++k) {
                std::printf(" %u |", spelling[k]);
                totals[level][k] += spelling[k];
            }
            std::printf("\n");
        }
    }
    for (std::uint32_t level = 1; level <= 3; ++level) {
        // The bracketed number is how many puzzles stand behind each total: 10 lists at 150
        // numbers give 1500 a level.
        std::printf("| all %zu lists (of %zu) | %u |", lists.size(), lists.size() * numbers,
                    level);
        for (std::size_t k = 0; k < builtIn.size(); ++k) {
            std::printf(" %u |", totals[level][k]);
        }
        std::printf("\n");
    }

    // The sweep: `sweep` --clean puzzles at level 3 (size 20), the lists in turn.
    std::uint32_t spelled = 0;
    // Counts the clean puzzles for which exactFillSquares leaves isSame false.
    std::uint32_t moved = 0;
    std::uint32_t notes = 0;
    double cleanSeconds = 0;
    double plainSeconds = 0;
    std::vector<std::unique_ptr<WordSource>> clean;
    std::vector<std::unique_ptr<WordSource>> plain;
    for (const std::string& path : lists) {
        PuzzleChoice choice;
        choice.level = 3;
        // The plain source is read before isClean is set on the same choice, so each pair differs
        // in that field alone. Both vectors keep the order of `lists` and share its index.
        plain.push_back(sourceOf(path, choice));
        choice.isClean = 1;
        clean.push_back(sourceOf(path, choice));
    }
    for (std::uint32_t i = 0; i < sweep; ++i) {
        const std::size_t list = i % lists.size();
        // The number moves on only after every list has had its turn: with 4 lists, i = 9 takes
        // list 1 and FIRST_PUZZLE + 2.
        const std::uint32_t number = FIRST_PUZZLE + static_cast<std::uint32_t>(i / lists.size());
        const auto start = std::chrono::steady_clock::now();
        // The clean build has to come second, because the checks below read the grid it leaves in
        // `puzzle`. They run after `end` is taken, so neither time includes them.
        buildPuzzle(*plain[list], number, puzzle.get());
        const auto middle = std::chrono::steady_clock::now();
        buildPuzzle(*clean[list], number, puzzle.get());
        const auto end = std::chrono::steady_clock::now();
        plainSeconds += std::chrono::duration<double>(middle - start).count();
        cleanSeconds += std::chrono::duration<double>(end - middle).count();
        notes += puzzle->fillNote.empty() ? 0 : 1;
        bool isSame = false;
        const auto isFill = exactFillSquares(*clean[list], *puzzle, &isSame);
        moved += isSame ? 0 : 1;
        const ForbiddenWords forbidden = forbiddenCodes(clean[list]->avoid, puzzle->letters, 3);
        // The side is written out here, so it must match the size the sweep's sources were read
        // with.
        spelled += spelledInFill(*puzzle, 20, isFill, forbidden).empty() ? 0 : 1;
    }
    // The times are averages for one puzzle: 2.5 s over 10000 puzzles prints as 0.250 ms.
    std::printf("\nSweep: %u --clean puzzles at level 3 (size 20) of the %zu bundled lists: %u "
                "spell a forbidden word over a fill square, %u place a word elsewhere than "
                "today, %u leave a square unclean; build %.3f ms (today's %.3f ms)\n",
                sweep, lists.size(), spelled, moved, notes, 1000 * cleanSeconds / sweep,
                1000 * plainSeconds / sweep);
    // A single puzzle in any of the three counts makes the status 1; the first table and the
    // timings have no say in it.
    return spelled == 0 && moved == 0 && notes == 0 ? 0 : 1;
}
