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

#include "glyphgrid.h"
#include "graphicalGame+Cheats.h"
#include "play/nextPuzzleSearch.h"
#include "play/playReport.h"
#include "puzzle/options.h"
#include "puzzle/puzzleExport.h"
#include "puzzle/puzzlePipeline.h"

namespace {

constexpr const char* PROGRAM_NAME = "glyphgrid";  // stands in for a missing argv[0]

#ifdef GLYPHGRID_ENGLISH_ENTRY
constexpr PlacementWording PLACEMENT_WORDING = PLACEMENT_ENGLISH;
#else
constexpr PlacementWording PLACEMENT_WORDING = PLACEMENT_GERMAN;
#endif

constexpr const char* HELP_TEXT =
    "Usage: %s [--puzzle N] [--level 1|2|3] [--size N] [--pick K] [--lowercase] [--clean]\n"
    "       [--avoid FILE] WORD-FILE\n"
    "Find the hidden words in a grid of letters.\n"
    "\n"
    "Reads up to 100 words from WORD-FILE (separated by blanks, commas, semicolons, tabs,\n"
    "line ends or other spaces), hides them in a grid of letters (20 x 20 unless --size says\n"
    "otherwise) and opens the game window. Drag a line with the left mouse button from the\n"
    "first to the last letter of a word to find it; F1 shows the keys and the puzzle's number,\n"
    "Ctrl+N starts a new puzzle of the same words, Escape ends the game.\n"
    "\n"
    "WORD-FILE is UTF-8 (with or without a byte-order mark), UTF-16 (with its byte-order\n"
    "mark, or told by its 0 bytes), or else Windows-1252; its words may hold Latin letters up\n"
    "to Latin Extended-B, Greek and Cyrillic letters, digits and punctuation, one square a\n"
    "letter.\n"
    "\n"
    "Each puzzle has a number, written on standard output when its window shows with the\n"
    "command that plays it again (\"Puzzle N (level 2): glyphgrid --puzzle N --level 2 FILE\",\n"
    "the level, size, pick and small letters when given, the file quoted for a shell): the\n"
    "same words, number, level, size and pick give the same grid again, here and in the\n"
    "browser (glyphgrid.html?list=NAME&puzzle=N, where the page links to each puzzle it plays).\n"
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
    "  --clean                 a fill of random letters that spells none of the built-in\n"
    "                          lists' rude words in any direction the level reads (without\n"
    "                          it, a fill that spells one is named on standard error)\n"
    "  --avoid FILE            --clean, keeping the words of FILE out of the fill as well\n"
    "  --menu [FILE]           start as the desktop's menu does: play FILE, or the bundled\n"
    "                          animal list without one, with --clean, and show a message that\n"
    "                          ends the game before its window opens in a message box too\n"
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

// The program as started, without its folder: the plain game plays its puzzles plain.
const char* programOf(const char* name) {
    const char* base = std::strrchr(name, '/') != nullptr ? std::strrchr(name, '/') + 1 : name;
    return std::strcmp(base, "glyphgrid-plain") == 0 ? base : PROGRAM_NAME;
}

// The text of the F1 box: the keys, the puzzle's name and how to get the puzzle again.
std::string helpBoxText(const char* program, const std::string& name, const Puzzle& puzzle,
                        const WordSource& source) {
    const std::uint32_t level = source.choice.level;
    return "Find a word: press on its first letter, drag to its last one\n"
           "and let go. Or with the keys: the arrows move the cursor, Enter\n"
           "marks where the line starts and then where it ends, Backspace\n"
           "drops the line.\n" +
           frontEndKeys() + LEVEL_HINTS[level <= MAX_LEVEL ? level - 1 : 0] + "\n" + name +
           "\n" + replayLines(program, puzzle.number, source.choice, source.path) + "\n" +
           shownFillNote(puzzle.fillNote) + "Any key or a click closes this box.";
}

// Plays `puzzle` of `source` in the game window, named on standard output as it shows; gives
// startGame's result.
int playPuzzle(const char* program, Puzzle& puzzle, const WordSource& source,
               PuzzleSearch* search) {
    const PuzzleChoice& choice = source.choice;
    exportPuzzle(puzzle.grid, choice.size, puzzle.words, puzzle.wordCount, puzzle.letters,
                 choice.level, choice.isLowercase);
    // Level and size stay for every puzzle of the run; only the number moves on.
    const std::string name = puzzleName(puzzle.number, choice);
    const std::string puzzleLine =
        announcedLine(name, replayCommand(program, puzzle.number, choice, source.path));
    const std::string helpText = helpBoxText(program, name, puzzle, source);
    std::fputs(shownFillNote(puzzle.fillNote).c_str(), stderr);
    GameOptions gameOptions;
    gameOptions.puzzleLine = puzzleLine.c_str();
    gameOptions.level = choice.level;
    gameOptions.letters = &puzzle.letters;
    gameOptions.isLowercase = choice.isLowercase;
    gameOptions.helpText = helpText.c_str();
    gameOptions.report = frontEndReport();
    gameOptions.search = search;
    return startGame(puzzle.grid, choice.size, puzzle.words, puzzle.wordCount, WINDOW_SIZE,
                     gameOptions);
}

// Reads the command line into *choice and *path, the word file: the options come before the
// word file, in any order, a later one overriding an earlier. A start from the desktop's menu
// entry, "--menu [FILE]", plays FILE, the file the entry was opened on, or without one the
// bundled list (`bundledList` keeps its path); the argument after it is always a file. Gives 0
// when a game is to be played, 1 after a message on standard error, 2 after --help or
// --version answered on standard output.
int readArguments(int argc, char* argv[], const char* name, ProgramChoice* choice,
                  const char** path, std::string* bundledList) {
    if ((argc == 2 || argc == 3) && std::strcmp(argv[1], MENU_OPTION) == 0) {
        if (argc == 2) {
            *bundledList = bundledListPath(name);
        }
        *path = argc == 3 ? argv[2] : bundledList->c_str();
        // A start from the menu, often a child's, always has a clean fill.
        choice->puzzle.isClean = 1;
        return 0;
    }
    int next = 1;
    for (; next < argc; ++next) {
        char message[OPTION_MESSAGE_SIZE];
        const OptionResult result = readOption(PROGRAM_GAME, argc, argv, &next, choice, message);
        if (result == OPTION_REFUSED) {
            std::fputs(message, stderr);
            return 1;
        }
        if (result == OPTION_OTHER) {
            break;
        }
    }
    if (argc != next + 1) {
        std::fprintf(stderr, "Usage: %s <path to file with search words>\n", name);
        return 1;
    }
    *path = argv[next];
    return next == 1 && answersOption(*path, name) ? 2 : 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    // With an empty argument vector there is no name to show.
    const char* name = argc > 0 && argv[0] != nullptr ? argv[0] : PROGRAM_NAME;
    ProgramChoice choice;
    const char* path = nullptr;
    std::string bundledList;
    const int argumentsResult = readArguments(argc, argv, name, &choice, &path, &bundledList);
    if (argumentsResult == 2) {
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    }
    if (argumentsResult != 0) {
        return 1;
    }
    // Without the option the puzzle is the current second's, as the generator's own seeding
    // would have it.
    const auto startSecond = static_cast<std::uint32_t>(std::time(nullptr));
    const std::uint32_t number = puzzleNumberOf(choice.puzzle, startSecond);
    // The bank and the two puzzles (the one played and the next one being built) live until
    // the game has ended.
    static WordSource source;
    std::string message;
    const int isRead = readWordSource(path, choice.puzzle, EMPTY_LIST_PLAYED, &source, &message);
    std::fputs(message.c_str(), stderr);
    if (isRead == 0) {
        return 1;
    }
    static Puzzle puzzles[2];
    Puzzle* played = &puzzles[0];
    if (buildPuzzle(source, number, played) == 0) {
        std::fputs(placementMessage(PLACEMENT_WORDING, *played, choice.puzzle.size).c_str(),
                   stderr);
        return 1;
    }

    // NOTE: The game names each puzzle on standard output and goes on playing. When whoever read
    // that output has gone (`glyphgrid words.txt | head -1`), a later line must be lost, not end
    // the game by SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    PuzzleRun run = startPuzzleRun(number, startSecond);
    const char* program = programOf(name);
    // One game a round; the game asks for the next one (Ctrl+N) with its window kept open, and
    // goes on drawing while the next one is looked for beside it. A new puzzle never ends the
    // game: a number the search cannot place is skipped for the next, and after
    // NEW_PUZZLE_TRIES of them the puzzle played stays.
    for (;;) {
        Puzzle* candidate = played == &puzzles[0] ? &puzzles[1] : &puzzles[0];
        NextPuzzleSearch search(source, *played, candidate, &run);
        const int end = playPuzzle(program, *played, source, &search);
        if (end == GAME_NO_WINDOW) {
            std::fprintf(stderr, "Could not open the game window ...\n");
            return 1;
        }
        if (end != GAME_NEW_PUZZLE) {
            return 0;
        }
        played = candidate;
    }
}
