// The program entry: reads the word list named on the command line, builds the letter grid of
// the puzzle asked for (or of the current second) and starts the game, or writes one message to
// standard error and ends with status 1. "--help" and "--version" answer on standard output
// instead.
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>

#include <sys/stat.h>

#include "game.h"
#include "glyphgrid.h"
#include "graphicalGame+Cheats.h"
#include "input.h"
#include "words/letters.h"
#include "puzzle/options.h"
#include "grid/placement.h"
#include "play/playReport.h"
#include "puzzle/puzzleExport.h"
#include "words/wordPick.h"

namespace {

constexpr const char* PROGRAM_NAME = "glyphgrid";  // stands in for a missing argv[0]

#ifdef GLYPHGRID_ENGLISH_ENTRY
constexpr const char* PLACEMENT_MESSAGE =
    "Could only place %d of %d words. Possible solution is to choose a larger search field ...\n";
#else
// UTF-8: the o with diaeresis is the two bytes C3 B6.
constexpr const char* PLACEMENT_MESSAGE = "konnte nicht alle W\xC3\xB6rter platzieren %d von %d \n";
#endif

// Puzzle numbers tried in turn after a Ctrl+N before the puzzle played is kept.
constexpr std::uint32_t NEW_PUZZLE_TRIES = 3;
constexpr const char* PUZZLE_SKIPPED_MESSAGE =
    "Puzzle %u skipped: the words could not all be placed in it within the search's bound\n";
constexpr const char* PUZZLE_KEPT_MESSAGE =
    "No new puzzle of these words could be placed; puzzle %u stays\n";

constexpr const char* HELP_TEXT =
    "Usage: %s [--puzzle N] [--level 1|2|3] [--size N] [--pick K] [--lowercase] WORD-FILE\n"
    "Find the hidden words in a grid of letters.\n"
    "\n"
    "Reads up to 100 words from WORD-FILE (separated by blanks, commas, semicolons, tabs,\n"
    "line ends or other spaces), hides them in a grid of letters (20 x 20 unless --size says\n"
    "otherwise) and opens the game window. Drag a line with the left mouse button from the\n"
    "first to the last letter of a word to find it; F1 shows the keys and the puzzle's number,\n"
    "Ctrl+N starts a new puzzle of the same words, Escape ends the game.\n"
    "\n"
    "WORD-FILE is UTF-8 (with or without a byte-order mark), UTF-16 with its byte-order mark,\n"
    "or else Windows-1252; its words may hold Latin, Greek and Cyrillic letters, digits and\n"
    "punctuation, one square a letter.\n"
    "\n"
    "Each puzzle has a number, written on standard output as \"Puzzle N\" when its window\n"
    "shows (with its level and size when they are not 1 and 20): the same words, number, level\n"
    "and size give the same grid again, here and in the browser (glyphgrid.html?list=NAME&\n"
    "puzzle=N, where the page links to each puzzle it plays).\n"
    "\n"
    "  --puzzle N, --puzzle=N  play puzzle N of WORD-FILE (0 to 4294967295); without it,\n"
    "                          the puzzle of the current second\n"
    "  --level L, --level=L    1: words read left to right and top to bottom (the default);\n"
    "                          2: also diagonally, down and up to the right; 3: in all eight\n"
    "                          directions, backwards too\n"
    "  --size N, --size=N      a grid of N x N squares, 8 to 30 (default 20)\n"
    "  --pick K, --pick=K      reads up to 1000 words and plays K of them (1 to 100), picked\n"
    "                          by the puzzle number: a number picks the same words each time\n"
    "  --lowercase             show the grid and the words in small letters (the same grid)\n"
    "  --menu [FILE]           start as the desktop's menu does: play FILE, or the bundled\n"
    "                          animal list without one, and show a message that ends the game\n"
    "                          before its window opens in a message box too\n"
    "  --help                  show this help and exit\n"
    "  --version               show the version and exit\n";

constexpr const char* MENU_OPTION = "--menu";
constexpr const char* BUNDLED_LIST = "animals.txt";  // what the menu's start plays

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

// The bundled list of the install this program belongs to: the word lists lie in
// share/games/glyphgrid beside a games/ folder of programs (/usr/games), and in share/glyphgrid
// beside any other (PREFIX/bin), as CMakeLists.txt installs them. The program is found through
// /proc/self/exe, else through `argv0` when it holds a folder.
std::string bundledListPath(const char* argv0) {
    std::error_code error;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        program = std::strchr(argv0, '/') != nullptr ? argv0 : "";
    }
    const std::filesystem::path folder = program.parent_path();
    const std::filesystem::path lists = folder.filename() == "games"
                                            ? folder.parent_path() / "share/games/glyphgrid"
                                            : folder.parent_path() / "share/glyphgrid";
    return (program.empty() ? std::filesystem::path(BUNDLED_LIST) : lists / BUNDLED_LIST).string();
}

// What the F1 box says of each level's words, before the puzzle's name: nothing at level 1.
constexpr const char* LEVEL_HINTS[] = {
    "",
    "Words also run diagonally, down and up to the right; a line\n"
    "reads from either end.\n",
    "Words run in all eight directions, backwards too; a line reads\n"
    "from either end.\n",
};

// The text of the F1 box: the keys, the puzzle's name and how to get the puzzle again.
std::string helpBoxText(const char* name, const std::string& puzzleLine, std::uint32_t number,
                        const PuzzleChoice& choice, const char* path) {
    // The program as started, without its folder: the plain game plays the puzzle plain.
    const char* base = std::strrchr(name, '/') != nullptr ? std::strrchr(name, '/') + 1 : name;
    const char* program = std::strcmp(base, "glyphgrid-plain") == 0 ? base : PROGRAM_NAME;
    return "Find a word: press on its first letter, drag to its last one\n"
           "and let go. Or with the keys: the arrows move the cursor, Enter\n"
           "marks where the line starts and then where it ends, Backspace\n"
           "drops the line.\n"
           "Ctrl+N: a new puzzle.    Escape: the end of the game.\n" +
           std::string(LEVEL_HINTS[choice.level <= MAX_LEVEL ? choice.level - 1 : 0]) + "\n" +
           puzzleLine + "\n" + replayLines(program, puzzleArguments(number, choice), path) +
           "\nAny key or a click closes this box.";
}

// The puzzle number of the next game: the current second, as a first start without the option
// has it, or the second after `latest` (the latest number this run took) when the clock has
// not passed it yet, so that every game of the run is a grid of its own.
std::uint32_t nextPuzzleNumber(std::uint32_t latest) {
    const auto now = static_cast<std::uint32_t>(std::time(nullptr));
    return now > latest ? now : latest + 1;
}

}  // namespace

int main(int argc, char* argv[]) {
    // With an empty argument vector there is no name to show.
    const char* name = argc > 0 && argv[0] != nullptr ? argv[0] : PROGRAM_NAME;
    // A start from the desktop's menu entry, "--menu [FILE]", plays FILE, the file the entry was
    // opened on, or without one the bundled list; the argument after it is always a file. (The
    // platform shows the messages of such a start in a message box too.)
    std::string bundledList;
    char* menuArguments[] = {argv[0], nullptr, nullptr};
    const bool isMenuStart = (argc == 2 || argc == 3) && std::strcmp(argv[1], MENU_OPTION) == 0;
    if (isMenuStart) {
        if (argc == 3) {
            menuArguments[1] = argv[2];
        } else {
            bundledList = bundledListPath(name);
            menuArguments[1] = bundledList.data();
        }
        argc = 2;
        argv = menuArguments;
    }
    // The options come before the word file, in any order; a later one overrides an earlier.
    PuzzleChoice choice;
    int next = 1;
    for (; !isMenuStart && next < argc; ++next) {
        char message[OPTION_MESSAGE_SIZE];
        const OptionResult result = readPuzzleOption(argc, argv, &next, &choice, message);
        if (result == OPTION_REFUSED) {
            std::fputs(message, stderr);
            return 1;
        }
        if (result == OPTION_OTHER) {
            break;
        }
    }
    // Without the option the puzzle is the current second's, as the generator's own seeding
    // would have it.
    const auto startSecond = static_cast<std::uint32_t>(std::time(nullptr));
    std::uint32_t puzzleNumber = choice.hasNumber != 0 ? choice.number : startSecond;
    if (argc != next + 1) {
        std::fprintf(stderr, "Usage: %s <path to file with search words>\n", name);
        return 1;
    }
    const char* path = argv[next];
    if (next == 1 && !isMenuStart && answersOption(path, name)) {
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    }
    std::FILE* file = openWordFile(path);
    if (file == nullptr) {
        std::fprintf(stderr, "Could not open file %s for reading ...\n", path);
        return 1;
    }

    // The arrays and the table live until the game has ended; readWordFile and buildGlyphgrid
    // write every part of them that is read later.
    LetterGrid grid;
    WordList words;
    LetterTable letters;
    // With --pick the whole bank is read, and each puzzle's words are picked from it by the
    // puzzle's number; without it the first MAX_WORDS are the words of every puzzle.
    static WordBank bank;
    static LetterTable bankLetters;
    const std::uint32_t readLimit = choice.pick != 0 ? MAX_BANK_WORDS : MAX_WORDS;
    const WordFileReport report = choice.pick != 0
                                      ? readWordFile(file, bank, readLimit, &bankLetters)
                                      : readWordFile(file, words, readLimit, &letters);
    std::fclose(file);
    if (report.status != READ_DONE) {
        std::fputs(readFailureMessage(report, path).c_str(), stderr);
        return 1;
    }
    const std::uint32_t bankCount = report.count;
    std::uint32_t count = choice.pick != 0 ? pickWords(bank, bankCount, &bankLetters, choice.pick,
                                                       puzzleNumber, words, &letters)
                                           : report.count;
    if (report.hasMoreWords != 0) {
        std::fputs(moreWordsMessage(path, readLimit).c_str(), stderr);
    }
    // A list of other letters than A-Z fills its grid with its own alphabet and characters.
    char fill[MAX_FILL_LETTERS + 1];
    setGlyphgridFill(fill, makeFillLetters(&letters, words, count, fill));

    // NOTE: The game names each puzzle on standard output and goes on playing. When whoever read
    // that output has gone (`glyphgrid words.txt | head -1`), a later line must be lost, not end
    // the game by SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    // A number given for a later second than now is not one the clock would give in this run,
    // so it does not hold the next games' numbers back.
    std::uint32_t latest = puzzleNumber <= startSecond ? puzzleNumber : 0;
    seedGlyphgrid(puzzleNumber);
    // A list that fits is always placed; only a word longer than the side, or a list the search
    // cannot place within its bound, leaves words out.
    const std::uint32_t placed = buildGlyphgrid(grid, choice.size, words, count, choice.level);
    if (placed != count) {
        std::fprintf(stderr, PLACEMENT_MESSAGE, static_cast<int>(placed), static_cast<int>(count));
        std::fputs(placementExplanation(words, count, choice.size, &letters).c_str(), stderr);
        return 1;
    }
    // One game a round; the game asks for the next one (Ctrl+N) with its window kept open.
    for (;;) {
        exportPuzzle(grid, choice.size, words, count, letters, choice.level, choice.isLowercase);
        // Level and size stay for every puzzle of the run; only the number moves on.
        const std::string puzzleLine = puzzleName(puzzleNumber, choice);
        GameOptions gameOptions;
        gameOptions.puzzleLine = puzzleLine.c_str();
        gameOptions.level = choice.level;
        gameOptions.letters = &letters;
        gameOptions.isLowercase = choice.isLowercase;
        const std::string helpText = helpBoxText(name, puzzleLine, puzzleNumber, choice, path);
        gameOptions.helpText = helpText.c_str();
        gameOptions.report = frontEndReport();
        const int end = startGame(grid, choice.size, words, count, WINDOW_SIZE, gameOptions);
        if (end == GAME_NO_WINDOW) {
            std::fprintf(stderr, "Could not open the game window ...\n");
            return 1;
        }
        if (end != GAME_NEW_PUZZLE) {
            return 0;
        }
        // A new puzzle never ends the game: a number the search cannot place is skipped for the
        // next, and after NEW_PUZZLE_TRIES of them the puzzle played stays.
        static LetterGrid played;
        static WordList playedWords;
        static LetterTable playedLetters;
        std::memcpy(played, grid, sizeof played);
        std::memcpy(playedWords, words, sizeof playedWords);
        playedLetters = letters;
        const std::uint32_t playedCount = count;
        bool isBuilt = false;
        for (std::uint32_t tried = 0; tried < NEW_PUZZLE_TRIES && !isBuilt; ++tried) {
            const std::uint32_t candidate = nextPuzzleNumber(latest);
            latest = candidate;
            if (choice.pick != 0) {
                count = pickWords(bank, bankCount, &bankLetters, choice.pick, candidate, words,
                                  &letters);
                setGlyphgridFill(fill, makeFillLetters(&letters, words, count, fill));
            }
            seedGlyphgrid(candidate);
            isBuilt = buildGlyphgrid(grid, choice.size, words, count, choice.level) == count;
            if (isBuilt) {
                puzzleNumber = candidate;
            } else {
                std::fprintf(stderr, PUZZLE_SKIPPED_MESSAGE, candidate);
            }
        }
        if (!isBuilt) {
            std::memcpy(grid, played, sizeof played);
            std::memcpy(words, playedWords, sizeof playedWords);
            letters = playedLetters;
            count = playedCount;
            std::fprintf(stderr, PUZZLE_KEPT_MESSAGE, puzzleNumber);
        }
    }
}
