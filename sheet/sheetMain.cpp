// The sheet program's entry: reads the word list and the options, builds the grid of the puzzle
// number as the game does and writes it as a printable PDF, or writes one message to standard
// error and ends with status 1, leaving no file behind.
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "glyphgrid.h"
#include "input.h"
#include "puzzle/options.h"
#include "puzzle/puzzlePipeline.h"
#include "sheetFile.h"
#include "sheetPdf.h"

namespace {

constexpr const char* PROGRAM_NAME = "glyphgrid-sheet";  // stands in for a missing argv[0]
constexpr const char* USAGE =
    "Usage: %s [--puzzle N] [--level L] [--size N] [--pick K] [--count K] [--paper a4|letter]\n"
    "       [--title TEXT] [--no-name-line] [--key placed|all] [--keys-apart] [--output FILE]\n"
    "       [--no-play-line] [--lowercase] [--clean] [--avoid FILE] WORD-FILE\n";

constexpr const char* HELP_TEXT =
    "Writes printable word-search sheets with their answer keys as a PDF.\n"
    "\n"
    "Reads up to 100 words from WORD-FILE and builds the grid that the game shows for the\n"
    "puzzle number, level and size: a page with a line for a name and the date, the grid and\n"
    "the words to find, and after the puzzles their answer keys. Without --output it writes\n"
    "NAME-N.pdf in the current folder (NAME-N-M.pdf for puzzles N to M), NAME being\n"
    "WORD-FILE's name without its extension.\n"
    "\n"
    "  --puzzle N, --puzzle=N  the puzzle number, 0 to 4294967295; without it, the puzzle of\n"
    "                          the current second\n"
    "  --level L, --level=L    1: words read left to right and top to bottom (the default);\n"
    "                          2: also diagonally, down and up to the right; 3: in all eight\n"
    "                          directions, backwards too\n"
    "  --size N, --size=N      a grid of N x N squares, 8 to 30 (default 20)\n"
    "  --pick K, --pick=K      reads up to 1000 words and puts K of them (1 to 100) in each\n"
    "                          puzzle, picked by its number as the game picks them\n"
    "  --count K               K different puzzles (1 to 100) numbered N, N+1, ..., one a page,\n"
    "                          then their K answer keys (default: 1)\n"
    "  --paper a4|letter       the paper size, A4 or Letter in any case (default: a4)\n"
    "  --title TEXT            the title of every page (default: WORD-FILE's name without its\n"
    "                          extension)\n"
    "  --no-name-line          no line for a name and the date\n"
    "  --no-play-line          no \"Play it on a screen\" line on the puzzle's page (the key keeps it)\n"
    "  --key placed|all        the key outlines one place for each word (placed) or every\n"
    "                          line the game accepts, chance copies too (all, the default)\n"
    "  --keys-apart            the answer keys go to a PDF of their own, FILE-key.pdf beside\n"
    "                          FILE.pdf\n"
    "  --lowercase             the grid, the words and the key in small letters (the same grid)\n"
    "  --clean                 a fill of random letters that spells none of the built-in\n"
    "                          lists' rude words in any direction the level reads (without\n"
    "                          it, a fill that spells one is named on standard error)\n"
    "  --avoid FILE            --clean, keeping the words of FILE out of the fill as well\n"
    "  --output FILE           the PDF to write\n"
    "  --help                  show this help and exit\n"
    "  --version               show the version and exit\n";

// Reads the arguments into *choice and *wordFile. Gives 0 when they are complete and valid, 1
// after a message on standard error, 2 after --help or --version answered on standard output.
int readArguments(int argc, char* argv[], const char* name, ProgramChoice* choice,
                  const char** wordFile) {
    for (int i = 1; i < argc; ++i) {
        char message[OPTION_MESSAGE_SIZE];
        if (std::strcmp(argv[i], "--help") == 0) {
            std::printf(USAGE, name);
            std::printf("%s", HELP_TEXT);
            return 2;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("glyphgrid-sheet %s\n", GLYPHGRID_VERSION);
            return 2;
        }
        const OptionResult result = readOption(PROGRAM_SHEET, argc, argv, &i, choice, message);
        if (result == OPTION_REFUSED) {
            std::fputs(message, stderr);
            return 1;
        }
        if (result == OPTION_TAKEN) {
            continue;
        }
        if (std::strncmp(argv[i], "--", 2) == 0 || *wordFile != nullptr) {
            std::fprintf(stderr, USAGE, name);
            return 1;
        }
        *wordFile = argv[i];
    }
    if (*wordFile == nullptr) {
        std::fprintf(stderr, USAGE, name);
        return 1;
    }
    // A title is printed as written or not at all: no '?' in its place on the pages.
    const std::string unshown =
        choice->sheet.title != nullptr ? firstUnshownCharacter(choice->sheet.title) : "";
    if (!unshown.empty()) {
        std::fprintf(stderr, "The title holds a character the sheet cannot print (%s)\n",
                     unshown.c_str());
        return 1;
    }
    return 0;
}

// The answer keys' file beside the sheet `output`: "sheet.pdf" gives "sheet-key.pdf".
std::string keyPathFor(const std::string& output) {
    const std::filesystem::path path(output);
    return (path.parent_path() / (path.stem().string() + "-key" + path.extension().string()))
        .string();
}

// Says on standard output what was written. Gives 0, after a message on standard error, when
// that cannot be said.
int reportWritten(const std::string& path) {
    std::printf("Wrote %s\n", escapeControls(path).c_str());
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) {
        return 1;
    }
    std::fprintf(stderr, "Wrote %s, but could not say so on standard output: %s\n",
                 escapeControls(path).c_str(),
                 std::strerror(errno));
    return 0;
}

// The pages of `puzzles`, of the word file `wordFile`, as `choice` prints them.
std::vector<SheetContent> sheetsOf(const std::vector<Puzzle>& puzzles, const ProgramChoice& choice,
                                   const char* wordFile) {
    const std::filesystem::path wordPath(wordFile);
    // The play command names the list by its file name: a sheet is printed for the list's
    // folder, not for the folder the teacher ran the program in.
    const std::string fileName = wordPath.filename().string();
    const SheetChoice& options = choice.sheet;
    std::vector<SheetContent> sheets;
    for (const Puzzle& puzzle : puzzles) {
        SheetContent sheet{puzzle.grid,
                           choice.puzzle.size,
                           puzzle.words,
                           puzzle.wordCount,
                           options.title != nullptr ? options.title : wordPath.stem().string(),
                           puzzle.number,
                           "Play it on a screen: " + replayCommand("glyphgrid", puzzle.number,
                                                                   choice.puzzle,
                                                                   fileName.c_str()),
                           options.paper == SHEET_PAPER_LETTER ? PAPER_LETTER : PAPER_A4,
                           choice.puzzle.level};
        sheet.hasNameLine = options.hasNameLine;
        sheet.hasPlayLine = options.hasPlayLine;
        sheet.letters = &puzzle.letters;
        sheet.isLowercase = choice.puzzle.isLowercase;
        sheet.keyMode = options.key == SHEET_KEY_PLACED ? KEY_PLACED : KEY_ALL;
        sheets.push_back(std::move(sheet));
    }
    return sheets;
}

// Writes `sheets` to `output` (and with --keys-apart their keys beside it), each file whole or
// not at all, and says what was written. Gives the exit status.
int writeSheets(const std::vector<SheetContent>& sheets, const std::string& output,
                const SheetChoice& options, const WordSource& source) {
    // The sheet, and with --keys-apart the keys' file beside it.
    std::vector<std::string> paths{output};
    if (options.isKeyApart != 0) {
        paths.push_back(keyPathFor(output));
    }
    std::vector<OutputTarget> targets(paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        std::string refusal = checkOutput(paths[i], source.status, &targets[i]);
        if (refusal.empty() && i > 0 && isSameOutput(targets[0], targets[i])) {
            refusal = "it is the same file as " + escapeControls(paths[0]);
        }
        if (!refusal.empty()) {
            std::fprintf(stderr, "Could not write %s: %s\n", escapeControls(paths[i]).c_str(),
                         refusal.c_str());
            return 1;
        }
    }
    std::vector<std::string> pdfs(paths.size());
    const SheetPages pages[] = {options.isKeyApart != 0 ? PAGES_PUZZLES : PAGES_ALL, PAGES_KEYS};
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (renderSheetPdf(sheets, pages[i], &pdfs[i]) == 0) {
            std::fprintf(stderr, "Could not draw the sheet of %s\n",
                         escapeControls(source.path).c_str());
            return 1;
        }
    }
    std::string failure;
    const std::size_t written = writeOutputFiles(targets, pdfs, &failure);
    int isReported = 1;
    for (std::size_t i = 0; i < written && isReported != 0; ++i) {
        isReported = reportWritten(paths[i]);
    }
    if (written < paths.size()) {
        std::fprintf(stderr, "Could not write %s: %s\n", escapeControls(paths[written]).c_str(),
                     failure.c_str());
        // A key left from an earlier run beside a new sheet would mark it by other answers.
        if (written > 0) {
            std::fprintf(stderr, "%s is not the key of the new %s\n",
                         escapeControls(paths[written]).c_str(), escapeControls(paths[0]).c_str());
        }
        return 1;
    }
    return isReported != 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char* argv[]) {
    guardStandardStreams();
    installOutputCleanup();
    const char* name = argc > 0 && argv[0] != nullptr ? argv[0] : PROGRAM_NAME;
    ProgramChoice choice;
    const char* wordFile = nullptr;
    const int argumentsResult = readArguments(argc, argv, name, &choice, &wordFile);
    if (argumentsResult == 2) {
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    }
    if (argumentsResult != 0) {
        return 1;
    }
    static WordSource source;
    std::string message;
    const int isRead =
        readWordSource(wordFile, choice.puzzle, EMPTY_LIST_REFUSED, &source, &message);
    std::fputs(message.c_str(), stderr);
    if (isRead == 0) {
        return 1;
    }
    // Without a number, the current second, which is what the game seeds itself with.
    const std::uint32_t first = puzzleNumberOf(choice.puzzle, std::time(nullptr));
    std::vector<Puzzle> puzzles(choice.sheet.count);
    if (buildPuzzleSet(source, first, PLACEMENT_GERMAN, &puzzles, &message) == 0) {
        std::fputs(message.c_str(), stderr);
        return 1;
    }
    for (const Puzzle& puzzle : puzzles) {
        std::fputs(puzzle.fillNote.c_str(), stderr);
    }
    const std::uint32_t last = first + (choice.sheet.count - 1);
    const std::string numbers =
        std::to_string(first) + (choice.sheet.count > 1 ? "-" + std::to_string(last) : "");
    const std::string output =
        choice.sheet.output != nullptr
            ? std::string(choice.sheet.output)
            : std::filesystem::path(wordFile).stem().string() + "-" + numbers + ".pdf";
    return writeSheets(sheetsOf(puzzles, choice, wordFile), output, choice.sheet, source);
}
