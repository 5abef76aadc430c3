// Test double of the game screen for the entry's tests: records what startGame was given in
// the file named by GLYPHGRID_START_GAME_LOG (the first call of the process writes it anew,
// later calls add to it) and returns GLYPHGRID_START_GAME_RESULT (1 when unset), without
// opening a window. GLYPHGRID_NEW_PUZZLES=K makes the game ask for a new puzzle K times in
// all, each time waiting for the search (a puzzle that stays goes on in the same call).
#include "graphicalGame+Cheats.h"

#include <dirent.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

// One line "fd <target>" for every descriptor above standard error that the process holds.
void writeOpenFiles(std::FILE* log) {
    DIR* directory = opendir("/proc/self/fd");
    if (directory == nullptr) {
        return;
    }
    while (const dirent* entry = readdir(directory)) {
        const int fd = std::atoi(entry->d_name);
        if (fd <= 2 || fd == dirfd(directory)) {
            continue;
        }
        char target[4096];
        const std::string link = std::string("/proc/self/fd/") + entry->d_name;
        const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
        if (length > 0) {
            target[length] = '\0';
            std::fprintf(log, "fd %s\n", target);
        }
    }
    closedir(directory);
}


// Writes what the game shows into the log; `isFirst`: the process's first game, which writes
// it anew.
void logGame(const char grid[][GRID_CAPACITY], std::uint32_t n,
             const char words[][MAX_WORD_LENGTH], std::uint32_t wordCount,
             std::uint32_t windowSize, const GameOptions& options, bool isFirst) {
    if (const char* path = std::getenv("GLYPHGRID_START_GAME_LOG")) {
        if (std::FILE* log = std::fopen(path, isFirst ? "w" : "a")) {
            std::fprintf(log, "n %u\nwordCount %u\nwindowSize %u\npuzzleLine %s\nlevel %u\n", n,
                         wordCount, windowSize,
                         options.puzzleLine != nullptr ? options.puzzleLine : "(none)",
                         options.level);
            std::fprintf(log, "lowercase %d\n", options.isLowercase);
            // The F1 box's text, a "help" line for each of its lines.
            for (const char* line = options.helpText; line != nullptr;) {
                const char* end = std::strchr(line, '\n');
                std::fprintf(log, "help %.*s\n",
                             static_cast<int>(end != nullptr ? end - line : std::strlen(line)),
                             line);
                line = end != nullptr ? end + 1 : nullptr;
            }
            // Words and rows as the text they show (through the options' letter table).
            for (std::uint32_t i = 0; i < wordCount; ++i) {
                std::fprintf(log, "word %s\n",
                             wordText(options.letters, words[i], MAX_WORD_LENGTH, 0).c_str());
            }
            for (std::uint32_t row = 0; row < n && row < GRID_CAPACITY; ++row) {
                const std::string cells(grid[row], n);
                std::fprintf(log, "row %s\n",
                             wordText(options.letters, cells.c_str(), n, 0).c_str());
            }
            writeOpenFiles(log);
            std::fclose(log);
        }
    }
}

// What the search for a new puzzle came to once it is over: SEARCH_BUILT or SEARCH_KEPT.
SearchEvent searchToItsEnd(PuzzleSearch* search) {
    search->start();
    std::string message;
    for (;;) {
        const SearchEvent event = search->poll(&message);
        if (event == SEARCH_BUILT || event == SEARCH_KEPT) {
            return event;
        }
        if (event == SEARCH_GOING) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
}

}  // namespace

int startGame(const char grid[][GRID_CAPACITY], std::uint32_t n,
              const char words[][MAX_WORD_LENGTH], std::uint32_t wordCount,
              std::uint32_t windowSize, const GameOptions& options) {
    static int calls = 0;
    static int asks = 0;  // new puzzles asked for
    ++calls;
    logGame(grid, n, words, wordCount, windowSize, options, calls == 1);
    const char* newPuzzles = std::getenv("GLYPHGRID_NEW_PUZZLES");
    while (newPuzzles != nullptr && asks < std::atoi(newPuzzles)) {
        ++asks;
        if (options.search == nullptr || searchToItsEnd(options.search) == SEARCH_BUILT) {
            return GAME_NEW_PUZZLE;
        }
        // The puzzle played stays and its game goes on: the log shows it again.
        logGame(grid, n, words, wordCount, windowSize, options, false);
    }
    const char* result = std::getenv("GLYPHGRID_START_GAME_RESULT");
    return result != nullptr ? std::atoi(result) : 1;
}
