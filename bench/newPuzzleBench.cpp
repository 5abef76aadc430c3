// Measures how long the window goes without a frame when the player asks for a new puzzle
// (Ctrl+N): before, the tries for the next puzzle ran between two frames, so the gap was their
// whole time; now they run on a worker thread while the game draws. For each list, the same
// puzzle numbers both ways (the clock pinned), the longest gap over several presses.
//   glyphgrid-bench-new-puzzle [SOURCE_DIR]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "graphicalGame+Cheats.h"
#include "pinnedTime.h"
#include "placementLists.h"
#include "play/nextPuzzleSearch.h"
#include "puzzle/puzzlePipeline.h"
#include "testing/testInterface.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint32_t START_SECOND = 1767225600;  // the first puzzle's number
constexpr int PRESSES = 5;                          // Ctrl+N presses a list
constexpr double FRAME_SECONDS = 1.0 / 60.0;         // the game's pace
constexpr int SCRIPT_FRAMES = 420;                   // 7 s of frames after a press, at most

double secondsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

struct ListCase {
    std::string name;
    std::string path;  // below the source folder, or absolute
    std::uint32_t level;
    std::uint32_t size;
};

struct Gaps {
    double longest = 0.0;  // seconds
    int skipped = 0;       // numbers skipped over all presses
    int kept = 0;          // presses after which the puzzle played stayed
};

// Before: the tries of each press run between two frames, so the gap is all of them.
Gaps gapsBefore(const WordSource& source) {
    Gaps gaps;
    static Puzzle puzzles[2];
    PuzzleRun run = startPuzzleRun(START_SECOND, START_SECOND);
    std::string message;
    for (int press = 0; press < PRESSES; ++press) {
        const Clock::time_point start = Clock::now();
        for (std::uint32_t tried = 0;; ++tried) {
            const PuzzleTry result =
                tryNextPuzzle(source, START_SECOND, tried, &run, &puzzles[press % 2], &message);
            gaps.skipped += result != TRY_BUILT ? 1 : 0;
            gaps.kept += result == TRY_KEPT ? 1 : 0;
            if (result != TRY_SKIPPED) {
                break;
            }
        }
        gaps.longest = std::max(gaps.longest, secondsBetween(start, Clock::now()));
    }
    return gaps;
}

// After: the real game on the recording device at 60 frames a second, Ctrl+N in its second
// frame and the search beside it; the longest gap between two frames from the press on (the
// pace alone makes it 1/60 s).
Gaps gapsAfter(const WordSource& source) {
    Gaps gaps;
    static Puzzle puzzles[2];
    buildPuzzle(source, START_SECOND, &puzzles[0]);
    Puzzle* played = &puzzles[0];
    PuzzleRun run = startPuzzleRun(START_SECOND, START_SECOND);
    for (int press = 0; press < PRESSES; ++press) {
        Puzzle* next = played == &puzzles[0] ? &puzzles[1] : &puzzles[0];
        NextPuzzleSearch search(source, *played, next, &run);
        std::vector<platform::ScriptedFrame> script(SCRIPT_FRAMES);
        script[0].keysDown = {KEY_LEFT_CONTROL};
        script[1].keysDown = {KEY_LEFT_CONTROL, KEY_N};
        platform::useRecordingDevice(script);
        platform::setDrawCallLogging(false);
        Clock::time_point last = Clock::now();
        platform::setFrameObserver([&](int frame) {
            // The frames come at the game's pace, as the real window's do.
            std::this_thread::sleep_until(last + std::chrono::duration_cast<Clock::duration>(
                                                     std::chrono::duration<double>(FRAME_SECONDS)));
            const Clock::time_point now = Clock::now();
            if (frame >= 1) {
                gaps.longest = std::max(gaps.longest, secondsBetween(last, now));
            }
            last = now;
        });
        GameOptions options;
        options.level = source.choice.level;
        options.letters = &played->letters;
        options.search = &search;
        const int end = startGame(played->grid, source.choice.size, played->words,
                                  played->wordCount, WINDOW_SIZE, options);
        platform::setFrameObserver({});
        if (end == GAME_NEW_PUZZLE) {
            played = next;
        } else {
            ++gaps.kept;
        }
    }
    return gaps;
}

}  // namespace

int main(int argc, char* argv[]) {
    const std::string sourceDir = argc > 1 ? argv[1] : GLYPHGRID_SOURCE_DIR;
    pinTime(START_SECOND);
    std::vector<ListCase> cases = {
        {"animals (bundled)", "examples/animals.txt", 1, 20},
        {"body (bundled), level 3, size 10", "examples/body.txt", 3, 10},
        {"animals (bundled), level 3, size 10", "examples/animals.txt", 3, 10},
        {"60 common words, level 3", "tests/lists/common60.txt", 3, 20},
        {"100 three-letter words", "tests/lists/threeLetters100.txt", 1, 20},
        {"English 10 x 32 (tight)", "tests/lists/english10x32.txt", 1, 20},
        {"100 words, dense", "tests/golden/lists/dense100.txt", 1, 20},
    };
    // The tight lists of the placement's tests, each written to a file of its own.
    const std::string folder = "/tmp/glyphgrid-bench-new-puzzle-" + std::to_string(getpid());
    std::filesystem::create_directories(folder);
    int listNumber = 0;
    for (const placementLists::NamedList& list : placementLists::tightLists()) {
        const std::string path = folder + "/tight" + std::to_string(listNumber++) + ".txt";
        std::ofstream file(path);
        for (const std::string& word : list.words) {
            file << word << "\n";
        }
        cases.push_back({list.name + " (tight)", path, 1, 20});
    }
    std::printf("| list | presses | longest gap before (s) | longest gap after (s) | numbers "
                "skipped | presses that kept the puzzle |\n|---|---|---|---|---|---|\n");
    for (const ListCase& c : cases) {
        PuzzleChoice choice;
        choice.level = c.level;
        choice.size = c.size;
        static WordSource source;
        std::string message;
        const std::string path = c.path[0] == '/' ? c.path : sourceDir + "/" + c.path;
        if (readWordSource(path.c_str(), choice, EMPTY_LIST_PLAYED, &source, &message) == 0) {
            std::fprintf(stderr, "%s", message.c_str());
            return 1;
        }
        static Puzzle first;
        if (buildPuzzle(source, START_SECOND, &first) == 0) {
            std::printf("| %s | its first puzzle is not placed: no game |\n", c.name.c_str());
            continue;
        }
        const Gaps before = gapsBefore(source);
        const Gaps after = gapsAfter(source);
        std::printf("| %s | %d | %.3f | %.3f | %d | %d |\n", c.name.c_str(), PRESSES, before.longest,
                    after.longest, before.skipped, before.kept);
        std::fflush(stdout);
    }
    std::filesystem::remove_all(folder);
    return 0;
}
