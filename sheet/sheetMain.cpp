// The sheet program's entry: reads the word list and the options, builds the grid of the puzzle
// number as the game does and writes it as a printable PDF, or writes one message to standard
// error and ends with status 1, leaving no file behind.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "game.h"
#include "glyphgrid.h"
#include "input.h"
#include "placement.h"
#include "options.h"
#include "sheetFile.h"
#include "sheetPdf.h"

namespace {

constexpr const char* PROGRAM_NAME = "glyphgrid-sheet";  // stands in for a missing argv[0]
// The game's own placement message (UTF-8: the o with diaeresis is the two bytes C3 B6).
constexpr const char* PLACEMENT_MESSAGE = "konnte nicht alle W\xC3\xB6rter platzieren %d von %d \n";
constexpr const char* USAGE =
    "Usage: %s [--puzzle N] [--level L] [--size N] [--paper a4|letter] [--output FILE] WORD-FILE\n";

constexpr const char* HELP_TEXT =
    "Writes a printable word-search sheet with its answer key as a PDF.\n"
    "\n"
    "Reads up to 100 words from WORD-FILE and builds the grid that the game shows for the\n"
    "puzzle number, level and size: page 1 holds the grid and the words to find, the last page\n"
    "the answer key. Without --output it writes NAME-NUMBER.pdf in the current folder, NAME being\n"
    "WORD-FILE's name without its extension.\n"
    "\n"
    "  --puzzle N, --puzzle=N  the puzzle number, 0 to 4294967295; without it, the puzzle of\n"
    "                          the current second\n"
    "  --level L, --level=L    1: words read left to right and top to bottom (the default);\n"
    "                          2: also diagonally, down and up to the right; 3: in all eight\n"
    "                          directions, backwards too\n"
    "  --size N, --size=N      a grid of N x N squares, 8 to 30 (default 20)\n"
    "  --paper a4|letter       the paper size (default: a4)\n"
    "  --output FILE           the PDF to write\n"
    "  --help                  show this help and exit\n"
    "  --version               show the version and exit\n";

struct Options {
    const char* wordFile = nullptr;
    const char* output = nullptr;
    PuzzleChoice puzzle;  // the number, level and size
    Paper paper = PAPER_A4;
};

// Reads the arguments into *options. Gives 0 when they are complete and valid, 1 after a
// message on standard error, 2 after --help or --version answered on standard output.
int readOptions(int argc, char* argv[], const char* name, Options* options) {
    for (int i = 1; i < argc; ++i) {
        char message[OPTION_MESSAGE_SIZE];
        const char* value = nullptr;
        int taken = 0;
        if (std::strcmp(argv[i], "--help") == 0) {
            std::printf(USAGE, name);
            std::printf("%s", HELP_TEXT);
            return 2;
        } else if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("glyphgrid-sheet %s\n", GLYPHGRID_VERSION);
            return 2;
        } else if (const OptionResult puzzle =
                       readPuzzleOption(argc, argv, &i, &options->puzzle, message);
                   puzzle != OPTION_OTHER) {
            if (puzzle == OPTION_REFUSED) {
                std::fputs(message, stderr);
                return 1;
            }
        } else if ((taken = takeOptionValue("--paper", argc, argv, &i, &value)) != 0) {
            if (taken < 0) {
                std::fprintf(stderr, "The option --paper needs a paper size, a4 or letter\n");
                return 1;
            }
            if (std::strcmp(value, "a4") != 0 && std::strcmp(value, "letter") != 0) {
                std::fprintf(stderr, "Not a paper size: '%s' (a4 or letter)\n", value);
                return 1;
            }
            options->paper = std::strcmp(value, "a4") == 0 ? PAPER_A4 : PAPER_LETTER;
        } else if ((taken = takeOptionValue("--output", argc, argv, &i, &value)) != 0) {
            if (taken < 0 || value[0] == '\0') {
                std::fprintf(stderr, "The option --output needs a file name\n");
                return 1;
            }
            options->output = value;
        } else if (std::strncmp(argv[i], "--", 2) == 0 || options->wordFile != nullptr) {
            std::fprintf(stderr, USAGE, name);
            return 1;
        } else {
            options->wordFile = argv[i];
        }
    }
    if (options->wordFile == nullptr) {
        std::fprintf(stderr, USAGE, name);
        return 1;
    }
    return 0;
}

// NOTE: fopen opens a directory for reading without complaint; the game counts one as a file
// that could not be opened, and so does the sheet.
std::FILE* openWordFile(const char* path) {
    std::FILE* file = std::fopen(path, "r");
    struct stat status {};
    if (file != nullptr && fstat(fileno(file), &status) == 0 && S_ISDIR(status.st_mode)) {
        std::fclose(file);
        file = nullptr;
    }
    return file;
}

// Writes the PDF to `target`, whole or not at all. Gives 1 when it is in place, else 0 with
// errno set.
int writeSheetFile(const OutputTarget& target, const std::string& pdf) {
    StagedFile staged;
    return stageFile(target, pdf, &staged) != 0 && placeFile(&staged) != 0 ? 1 : 0;
}

// Says on standard output what was written. Gives 0, after a message on standard error, when
// that cannot be said.
int reportWritten(const std::string& path) {
    std::printf("Wrote %s\n", path.c_str());
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) {
        return 1;
    }
    std::fprintf(stderr, "Wrote %s, but could not say so on standard output: %s\n", path.c_str(),
                 std::strerror(errno));
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    guardStandardStreams();
    installOutputCleanup();
    const char* name = argc > 0 && argv[0] != nullptr ? argv[0] : PROGRAM_NAME;
    Options options;
    const int optionsResult = readOptions(argc, argv, name, &options);
    if (optionsResult == 2) {
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    }
    if (optionsResult != 0) {
        return 1;
    }

    std::FILE* file = openWordFile(options.wordFile);
    if (file == nullptr) {
        std::fprintf(stderr, "Could not open file %s for reading ...\n", options.wordFile);
        return 1;
    }
    struct stat wordFileStatus {};
    fstat(fileno(file), &wordFileStatus);
    static LetterGrid grid;
    static WordList words;
    const std::uint32_t count = readWords(file, words, MAX_WORDS);
    std::fclose(file);

    // Without a number, the current second, which is what the game seeds itself with.
    const PuzzleChoice& puzzle = options.puzzle;
    const std::uint32_t number = puzzle.hasNumber != 0
                                     ? puzzle.number
                                     : static_cast<std::uint32_t>(std::time(nullptr));
    // The game's own build of that puzzle: the same seed, then the same placement.
    seedGlyphgrid(number);
    const std::uint32_t placed = buildGlyphgrid(grid, puzzle.size, words, count, puzzle.level);
    if (placed != count) {
        std::fprintf(stderr, PLACEMENT_MESSAGE, static_cast<int>(placed), static_cast<int>(count));
        return 1;
    }

    const std::filesystem::path wordPath(options.wordFile);
    const std::string fileName = wordPath.filename().string();
    const std::string output = options.output != nullptr
                                   ? std::string(options.output)
                                   : wordPath.stem().string() + "-" + std::to_string(number) + ".pdf";
    const SheetContent sheet{grid,
                             puzzle.size,
                             words,
                             count,
                             wordPath.stem().string(),
                             number,
                             "Play it on a screen: glyphgrid " + puzzleArguments(number, puzzle) +
                                 " " + fileName,
                             options.paper,
                             puzzle.level};
    OutputTarget target;
    const std::string refusal = checkOutput(output, wordFileStatus, &target);
    if (!refusal.empty()) {
        std::fprintf(stderr, "Could not write %s: %s\n", output.c_str(), refusal.c_str());
        return 1;
    }
    std::string pdf;
    if (renderSheetPdf(sheet, &pdf) == 0) {
        std::fprintf(stderr, "Could not draw the sheet of %s\n", options.wordFile);
        return 1;
    }
    if (writeSheetFile(target, pdf) == 0) {
        std::fprintf(stderr, "Could not write %s: %s\n", output.c_str(), std::strerror(errno));
        return 1;
    }
    return reportWritten(output) != 0 ? 0 : 1;
}
