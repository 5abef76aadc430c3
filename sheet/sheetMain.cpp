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

#include "game.h"
#include "glyphgrid.h"
#include "input.h"
#include "words/letters.h"
#include "grid/placement.h"
#include "puzzle/options.h"
#include "sheetFile.h"
#include "sheetPdf.h"
#include "words/wordPick.h"

namespace {

constexpr const char* PROGRAM_NAME = "glyphgrid-sheet";  // stands in for a missing argv[0]
// The game's own placement message (UTF-8: the o with diaeresis is the two bytes C3 B6).
constexpr const char* PLACEMENT_MESSAGE = "konnte nicht alle W\xC3\xB6rter platzieren %d von %d \n";
constexpr const char* USAGE =
    "Usage: %s [--puzzle N] [--level L] [--size N] [--pick K] [--count K] [--paper a4|letter]\n"
    "       [--title TEXT] [--no-name-line] [--key placed|all] [--keys-apart] [--output FILE]\n"
    "       [--lowercase] WORD-FILE\n";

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
    "  --paper a4|letter       the paper size (default: a4)\n"
    "  --title TEXT            the title of every page (default: WORD-FILE's name without its\n"
    "                          extension)\n"
    "  --no-name-line          no line for a name and the date\n"
    "  --key placed|all        the key outlines one place for each word (placed) or every\n"
    "                          line the game accepts, chance copies too (all, the default)\n"
    "  --keys-apart            the answer keys go to a PDF of their own, FILE-key.pdf beside\n"
    "                          FILE.pdf\n"
    "  --lowercase             the grid, the words and the key in small letters (the same grid)\n"
    "  --output FILE           the PDF to write\n"
    "  --help                  show this help and exit\n"
    "  --version               show the version and exit\n";

constexpr std::uint32_t MAX_COUNT = 100;  // puzzles in one PDF

struct Options {
    const char* wordFile = nullptr;
    const char* output = nullptr;
    const char* title = nullptr;
    PuzzleChoice puzzle;  // the number, level and size
    std::uint32_t count = 1;
    Paper paper = PAPER_A4;
    int hasNameLine = 1;
    KeyMode keyMode = KEY_ALL;
    int isKeyApart = 0;
};

// `text` as a whole number from 1 to MAX_COUNT, digits only.
bool parseCount(const char* text, std::uint32_t* count) {
    std::uint32_t value = 0;
    for (const char* digit = text; *digit != '\0'; ++digit) {
        if (*digit < '0' || *digit > '9' || value > MAX_COUNT) {
            return false;
        }
        value = value * 10 + static_cast<std::uint32_t>(*digit - '0');
    }
    if (text[0] == '\0' || value < 1 || value > MAX_COUNT) {
        return false;
    }
    *count = value;
    return true;
}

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
        } else if ((taken = takeOptionValue("--count", argc, argv, &i, &value)) != 0) {
            if (taken < 0) {
                std::fprintf(stderr, "The option --count needs a number of puzzles, 1 to 100\n");
                return 1;
            }
            if (!parseCount(value, &options->count)) {
                std::fprintf(stderr,
                             "Not a number of puzzles: '%s' (a whole number from 1 to 100)\n",
                             value);
                return 1;
            }
        } else if ((taken = takeOptionValue("--title", argc, argv, &i, &value)) != 0) {
            if (taken < 0 || value[0] == '\0') {
                std::fprintf(stderr, "The option --title needs a title\n");
                return 1;
            }
            // A title is printed as written or not at all: no '?' in its place on the pages.
            const std::string unshown = firstUnshownCharacter(value);
            if (!unshown.empty()) {
                std::fprintf(stderr, "The title holds a character the sheet cannot print (%s)\n",
                             unshown.c_str());
                return 1;
            }
            options->title = value;
        } else if ((taken = takeOptionValue("--key", argc, argv, &i, &value)) != 0) {
            if (taken < 0) {
                std::fprintf(stderr, "The option --key needs placed or all\n");
                return 1;
            }
            if (std::strcmp(value, "placed") != 0 && std::strcmp(value, "all") != 0) {
                std::fprintf(stderr, "Not a kind of key: '%s' (placed or all)\n", value);
                return 1;
            }
            options->keyMode = std::strcmp(value, "placed") == 0 ? KEY_PLACED : KEY_ALL;
        } else if (std::strcmp(argv[i], "--no-name-line") == 0) {
            options->hasNameLine = 0;
        } else if (std::strcmp(argv[i], "--keys-apart") == 0) {
            options->isKeyApart = 1;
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

// One puzzle of the PDF: the grid the game builds for its number from its words.
struct Puzzle {
    LetterGrid grid;
    WordList words;
    LetterTable letters;  // the text of the words' letter codes above 127
    std::uint32_t wordCount = 0;
    std::uint32_t number = 0;
};

// The answer keys' file beside the sheet `output`: "sheet.pdf" gives "sheet-key.pdf".
std::string keyPathFor(const std::string& output) {
    const std::filesystem::path path(output);
    return (path.parent_path() / (path.stem().string() + "-key" + path.extension().string()))
        .string();
}

// 1 when two checked outputs are one file.
int isSameTarget(const OutputTarget& one, const OutputTarget& other) {
    return one.writtenPath == other.writtenPath ||
                   (one.exists != 0 && other.exists != 0 && one.device == other.device &&
                    one.inode == other.inode)
               ? 1
               : 0;
}

// Writes pdfs[i] to targets[i], each whole or not at all: every file is staged before the first
// is put in place, so that a failure while writing leaves none. Gives the number put in place,
// in order; when that is fewer than all, errno says why the next one failed.
std::size_t writeSheetFiles(const std::vector<OutputTarget>& targets,
                            const std::vector<std::string>& pdfs) {
    std::vector<StagedFile> staged(targets.size());
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (stageFile(targets[i], pdfs[i], &staged[i]) == 0) {
            const int error = errno;
            for (std::size_t j = 0; j < i; ++j) {
                discardFile(&staged[j]);
            }
            errno = error;
            return 0;
        }
    }
    for (std::size_t i = 0; i < staged.size(); ++i) {
        if (placeFile(&staged[i]) == 0) {
            const int error = errno;
            for (std::size_t j = i + 1; j < staged.size(); ++j) {
                discardFile(&staged[j]);
            }
            errno = error;
            return i;
        }
    }
    return staged.size();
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
    // With --pick the whole bank is read and each puzzle picks its words from it by its number,
    // as the game does; without it the first MAX_WORDS are every puzzle's words.
    const PuzzleChoice& choice = options.puzzle;
    static WordBank bank;
    static LetterTable bankLetters;
    const std::uint32_t readLimit = choice.pick != 0 ? MAX_BANK_WORDS : MAX_WORDS;
    const WordFileReport report = readWordFile(file, bank, readLimit, &bankLetters);
    std::fclose(file);
    if (report.status != READ_DONE) {
        std::fputs(readFailureMessage(report, options.wordFile).c_str(), stderr);
        return 1;
    }
    const std::uint32_t bankCount = report.count;
    // A sheet without words to find would be a page of random letters.
    if (bankCount == 0) {
        std::fputs(noWordsMessage(options.wordFile).c_str(), stderr);
        return 1;
    }
    if (report.hasMoreWords != 0) {
        std::fputs(moreWordsMessage(options.wordFile, readLimit).c_str(), stderr);
    }

    // Without a number, the current second, which is what the game seeds itself with.
    const std::uint32_t first = choice.hasNumber != 0
                                    ? choice.number
                                    : static_cast<std::uint32_t>(std::time(nullptr));
    if (options.count - 1 > UINT32_MAX - first) {
        std::fprintf(stderr, "%u puzzles from puzzle %u go past the last puzzle number, %u\n",
                     options.count, first, UINT32_MAX);
        return 1;
    }
    const std::uint32_t last = first + (options.count - 1);
    std::vector<Puzzle> puzzles(options.count);
    for (std::uint32_t i = 0; i < options.count; ++i) {
        Puzzle& puzzle = puzzles[i];
        puzzle.number = first + i;
        if (choice.pick != 0) {
            puzzle.wordCount = pickWords(bank, bankCount, &bankLetters, choice.pick,
                                         puzzle.number, puzzle.words, &puzzle.letters);
        } else {
            std::memcpy(puzzle.words, bank, sizeof puzzle.words);
            puzzle.wordCount = bankCount;
            puzzle.letters = bankLetters;
        }
        // A list of other letters than A-Z fills its grid with its own alphabet and characters.
        char fill[MAX_FILL_LETTERS + 1];
        setGlyphgridFill(fill, makeFillLetters(&puzzle.letters, puzzle.words, puzzle.wordCount,
                                               fill));
        // The game's own build of that puzzle: the same seed, then the same placement.
        seedGlyphgrid(puzzle.number);
        const std::uint32_t placed = buildGlyphgrid(puzzle.grid, choice.size, puzzle.words,
                                                    puzzle.wordCount, choice.level);
        if (placed != puzzle.wordCount) {
            std::fprintf(stderr, PLACEMENT_MESSAGE, static_cast<int>(placed),
                         static_cast<int>(puzzle.wordCount));
            std::fputs(placementExplanation(puzzle.words, puzzle.wordCount, choice.size,
                                            &puzzle.letters)
                           .c_str(),
                       stderr);
            return 1;
        }
    }

    const std::filesystem::path wordPath(options.wordFile);
    const std::string fileName = wordPath.filename().string();
    const std::string numbers =
        std::to_string(first) + (options.count > 1 ? "-" + std::to_string(last) : "");
    const std::string output = options.output != nullptr
                                   ? std::string(options.output)
                                   : wordPath.stem().string() + "-" + numbers + ".pdf";
    std::vector<SheetContent> sheets;
    for (const Puzzle& puzzle : puzzles) {
        SheetContent sheet{puzzle.grid,
                           choice.size,
                           puzzle.words,
                           puzzle.wordCount,
                           options.title != nullptr ? options.title : wordPath.stem().string(),
                           puzzle.number,
                           "Play it on a screen: glyphgrid " +
                               puzzleArguments(puzzle.number, choice) + " " + fileName,
                           options.paper,
                           choice.level};
        sheet.hasNameLine = options.hasNameLine;
        sheet.letters = &puzzle.letters;
        sheet.isLowercase = choice.isLowercase;
        sheet.keyMode = options.keyMode;
        sheets.push_back(std::move(sheet));
    }

    // The sheet, and with --keys-apart the keys' file beside it.
    std::vector<std::string> paths{output};
    if (options.isKeyApart != 0) {
        paths.push_back(keyPathFor(output));
    }
    std::vector<OutputTarget> targets(paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        std::string refusal = checkOutput(paths[i], wordFileStatus, &targets[i]);
        if (refusal.empty() && i > 0 && isSameTarget(targets[0], targets[i])) {
            refusal = "it is the same file as " + paths[0];
        }
        if (!refusal.empty()) {
            std::fprintf(stderr, "Could not write %s: %s\n", paths[i].c_str(), refusal.c_str());
            return 1;
        }
    }
    std::vector<std::string> pdfs(paths.size());
    const SheetPages pages[] = {options.isKeyApart != 0 ? PAGES_PUZZLES : PAGES_ALL, PAGES_KEYS};
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (renderSheetPdf(sheets, pages[i], &pdfs[i]) == 0) {
            std::fprintf(stderr, "Could not draw the sheet of %s\n", options.wordFile);
            return 1;
        }
    }
    const std::size_t written = writeSheetFiles(targets, pdfs);
    int isReported = 1;
    for (std::size_t i = 0; i < written && isReported != 0; ++i) {
        isReported = reportWritten(paths[i]);
    }
    if (written < paths.size()) {
        std::fprintf(stderr, "Could not write %s: %s\n", paths[written].c_str(),
                     std::strerror(errno));
        return 1;
    }
    return isReported != 0 ? 0 : 1;
}
