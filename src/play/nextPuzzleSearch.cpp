// Looks for the next puzzle of a run on a worker thread while the game window keeps drawing.
#include "play/nextPuzzleSearch.h"

#include <cstdio>

NextPuzzleSearch::NextPuzzleSearch(const WordSource& source, const Puzzle& played, Puzzle* next,
                                   PuzzleRun* run)
    : source_(source), played_(played), next_(next), run_(run) {}

NextPuzzleSearch::~NextPuzzleSearch() {
    if (worker_.joinable()) {
        worker_.join();
    }
}

void NextPuzzleSearch::start() {
    if (worker_.joinable()) {
        worker_.join();  // the search before, over since it kept the puzzle
    }
    if (hasSearchThread() != 0) {
        worker_ = std::thread([this] { search(); });
    } else {
        search();
    }
}

SearchEvent NextPuzzleSearch::poll(std::string* message) {
    const std::lock_guard<std::mutex> lock(mutex_);
    message->clear();
    if (events_.empty()) {
        return SEARCH_GOING;
    }
    const SearchEvent event = events_.front().first;
    *message = events_.front().second;
    events_.pop_front();
    return event;
}

// The tries for one new puzzle: a number skipped is followed by the next one, until one is
// built or NEW_PUZZLE_TRIES of them were skipped.
void NextPuzzleSearch::search() {
    std::string message;
    for (std::uint32_t tried = 0;; ++tried) {
        const PuzzleTry result = tryNextPuzzle(source_, played_.number, tried, run_, next_, &message);
        std::fputs(message.c_str(), stderr);
        // The window shows each line of the message as a line of its notice.
        while (!message.empty() && message.back() == '\n') {
            message.pop_back();
        }
        const SearchEvent event = result == TRY_BUILT     ? SEARCH_BUILT
                                  : result == TRY_SKIPPED ? SEARCH_SKIPPED
                                                          : SEARCH_KEPT;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            events_.emplace_back(event, message);
        }
        if (result != TRY_SKIPPED) {
            return;
        }
    }
}
