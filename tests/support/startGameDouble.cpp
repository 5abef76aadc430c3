// Test double of the game screen for the entry's tests: records what startGame was given in
// the file named by GLYPHGRID_START_GAME_LOG (the first call of the process writes it anew,
// later calls add to it) and returns GLYPHGRID_START_GAME_RESULT (1 when unset), without
// opening a window. GLYPHGRID_NEW_PUZZLES=K makes the first K calls ask for a new puzzle.
#include "graphicalGame+Cheats.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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

}  // namespace

int startGame(const char grid[][GRID_CAPACITY], std::uint32_t n,
              const char words[][MAX_WORD_LENGTH], std::uint32_t wordCount,
              std::uint32_t windowSize, const GameOptions& options) {
    static int calls = 0;
    ++calls;
    if (const char* path = std::getenv("GLYPHGRID_START_GAME_LOG")) {
        if (std::FILE* log = std::fopen(path, calls == 1 ? "w" : "a")) {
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
    const char* newPuzzles = std::getenv("GLYPHGRID_NEW_PUZZLES");
    if (newPuzzles != nullptr && calls <= std::atoi(newPuzzles)) {
        return GAME_NEW_PUZZLE;
    }
    const char* result = std::getenv("GLYPHGRID_START_GAME_RESULT");
    return result != nullptr ? std::atoi(result) : 1;
}
