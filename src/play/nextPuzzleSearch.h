// Looks for the next puzzle of a run beside the game window: the pipeline's tries, one after
// the other on a worker thread, while the window keeps drawing (graphicalGame+Cheats.h).
#pragma once

#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "graphicalGame+Cheats.h"
#include "puzzle/puzzlePipeline.h"

// 1 where a search can run on a thread of its own: on the desktop. The page's build has no
// threads (it would need the page served cross-origin isolated), and its searches run as the
// window waits.
int hasSearchThread();

// One search a game: start() runs tryNextPuzzle for the puzzle after `played` into `next`
// until a number builds or the puzzle played stays, each skipped number's and the kept
// puzzle's line also written to standard error as it comes. Each number's result is what
// tryNextPuzzle gives it, whatever thread runs it. The source, the puzzles and the run must
// outlive the search; the puzzle played is only read, `next` is written only by the search.
class NextPuzzleSearch final : public PuzzleSearch {
public:
    NextPuzzleSearch(const WordSource& source, const Puzzle& played, Puzzle* next,
                     PuzzleRun* run);
    // Waits for a search that still goes on: the program may end only after it.
    ~NextPuzzleSearch();

    void start() override;
    SearchEvent poll(std::string* message) override;

private:
    void search();

    const WordSource& source_;
    const Puzzle& played_;
    Puzzle* next_;
    PuzzleRun* run_;
    std::thread worker_;
    std::mutex mutex_;
    std::deque<std::pair<SearchEvent, std::string>> events_;  // not yet polled, oldest first
};
