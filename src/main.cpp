// The program entry: reads the word list named on the command line, builds the letter grid and
// starts the game, or writes one message to standard error and ends with status 1. "--help" and
// "--version" answer on standard output instead.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>

#include "glyphgrid.h"
#include "graphicalGame+Cheats.h"
#include "input.h"
#include "placement.h"

namespace {

constexpr const char* PROGRAM_NAME = "glyphgrid";  // stands in for a missing argv[0]

#ifdef GLYPHGRID_ENGLISH_ENTRY
constexpr const char* PLACEMENT_MESSAGE =
    "Could only place %d of %d words. Possible solution is to choose a larger search field ...\n";
#else
// UTF-8: the o with diaeresis is the two bytes C3 B6.
constexpr const char* PLACEMENT_MESSAGE = "konnte nicht alle W\xC3\xB6rter platzieren %d von %d \n";
#endif

// NOTE: fopen opens a directory for reading without complaint; its first read then fails, and
// the game would start with no words. Such a stream counts as one that could not be opened.
bool isDirectory(std::FILE* file) {
    struct stat status {};
    return fstat(fileno(file), &status) == 0 && S_ISDIR(status.st_mode);
}

constexpr const char* HELP_TEXT =
    "Usage: %s WORD-FILE\n"
    "Find the hidden words in a grid of letters.\n"
    "\n"
    "Reads up to 100 words from WORD-FILE (separated by blanks, commas, semicolons, tabs or\n"
    "line ends), hides them in a 20 x 20 grid of letters and opens the game window. Drag a\n"
    "line with the left mouse button from the first to the last letter of a word to find it;\n"
    "Escape ends the game.\n"
    "\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n";

// Answers "--help" and "--version" on standard output; false for any other argument, which
// names a word file ("./--help" opens a file of that name).
bool answersOption(const char* argument, const char* name) {
    if (std::strcmp(argument, "--help") == 0) {
        std::printf(HELP_TEXT, name);
    } else if (std::strcmp(argument, "--version") == 0) {
        std::printf("glyphgrid %s\n", GLYPHGRID_VERSION);
    } else {
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char* argv[]) {
    // With an empty argument vector there is no name to show.
    const char* name = argc > 0 && argv[0] != nullptr ? argv[0] : PROGRAM_NAME;
    if (argc != 2) {
        std::fprintf(stderr, "Usage: %s <path to file with search words>\n", name);
        return 1;
    }
    const char* path = argv[1];
    if (answersOption(path, name)) {
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    }
    std::FILE* file = std::fopen(path, "r");
    if (file != nullptr && isDirectory(file)) {
        std::fclose(file);
        file = nullptr;
    }
    if (file == nullptr) {
        std::fprintf(stderr, "Could not open file %s for reading ...\n", path);
        return 1;
    }

    // Both arrays live until the game has ended; readWords and buildGlyphgrid write every
    // part of them that is read later.
    LetterGrid grid;
    WordList words;
    const std::uint32_t count = readWords(file, words, MAX_WORDS);
    std::fclose(file);

    // A list that fits is always placed; only a word longer than the side, or a list the
    // search cannot place within its bound, leaves words out.
    const std::uint32_t placed = buildGlyphgrid(grid, GRID_SIZE, words, count);
    if (placed != count) {
        std::fprintf(stderr, PLACEMENT_MESSAGE, static_cast<int>(placed), static_cast<int>(count));
        return 1;
    }
    if (!startGame(grid, GRID_SIZE, words, count, WINDOW_SIZE)) {
        std::fprintf(stderr, "Could not open the game window ...\n");
        return 1;
    }
    return 0;
}
