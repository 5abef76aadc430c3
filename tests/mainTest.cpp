// Tests of the program entry, run as child processes: the entry in both wordings, linked with
// the real reader and generator and a startGame double that records what it was given.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <ostream>
#include <string>
#include <vector>

#include "childProcess.h"
#include "fillNotes.h"
#include "game.h"
#include "gridHelpers.h"
#include "grid/placement.h"
#include "words/wordPick.h"
#include "placementLists.h"
#include "replayCommands.h"

namespace {

// One wording of the program. Each EntryTest runs once for each wording, and only the placement
// message differs between the two.
struct Entry {
    const char* name;
    const char* program;         // built next to this test
    // Compared as it stands where the outcome is known; placementFormat serves the runs in which
    // the number of words placed cannot be foreseen.
    const char* placementError;      // the placement message for 1 of 2 words
    const char* placementFormat;     // the same as a format of placed and read
};

// The umlaut is written as its two UTF-8 bytes, so the comparison does not depend on the encoding
// of this source.
const Entry entries[] = {
    {"German", "glyphgrid-entry-double-de", "konnte nicht alle W\xC3\xB6rter platzieren 1 von 2 \n",
     "konnte nicht alle W\xC3\xB6rter platzieren %d von %d \n"},
    {"English", "glyphgrid-entry-double-en",
     "Could only place 1 of 2 words. Possible solution is to choose a larger search field ...\n",
     "Could only place %d of %d words. Possible solution is to choose a larger search field ...\n"},
};

// Shows a case by its name in test names and messages.
void PrintTo(const Entry& c, std::ostream* out) {
    *out << c.name;
}

// What the startGame double recorded, or isCalled false when it was not called.
struct StartGameCall {
    bool isCalled = false;
    std::map<std::string, std::string> values;  // n, wordCount, windowSize
    std::vector<std::string> words;
    std::vector<std::string> rows;
    std::vector<std::string> openFiles;
    std::vector<std::string> helpLines;  // the F1 box's text
};

StartGameCall readStartGameLog(const std::filesystem::path& logPath) {
    StartGameCall call;
    if (!std::filesystem::exists(logPath)) {
        return call;
    }
    call.isCalled = true;
    std::istringstream log(readFile(logPath));
    std::string line;
    while (std::getline(log, line)) {
        const std::size_t blank = line.find(' ');
        const std::string key = line.substr(0, blank);
        const std::string value = blank == std::string::npos ? "" : line.substr(blank + 1);
        if (key == "word") {
            call.words.push_back(value);
        } else if (key == "row") {
            call.rows.push_back(value);
        } else if (key == "fd") {
            call.openFiles.push_back(value);
        } else if (key == "help") {
            call.helpLines.push_back(value);
        } else {
            call.values[key] = value;
        }
    }
    return call;
}

// One run of an entry program in a directory of its own.
class EntryRun {
public:
    explicit EntryRun(const Entry& entry) : program_(siblingProgram(entry.program)) {}

    const TempDir& dir() const { return dir_; }
    const std::string& program() const { return program_; }

    ChildResult run(const std::vector<std::string>& arguments,
                    std::vector<std::string> extraEnv = {}) const {
        std::vector<std::string> argv = {program_};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        extraEnv.push_back("GLYPHGRID_START_GAME_LOG=" + logPath().string());
        ChildResult result = runChild(argv, extraEnv);
        result.errors = withoutFillNotes(result.errors);
        return result;
    }

    // The same with the notes of fills that spell a rude word kept.
    ChildResult runWithFillNotes(const std::vector<std::string>& arguments) const {
        std::vector<std::string> argv = {program_};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return runChild(argv, {"GLYPHGRID_START_GAME_LOG=" + logPath().string()});
    }

    // The same, started in the run's directory, so that relative paths name files in it.
    ChildResult runInDir(const std::vector<std::string>& arguments) const {
        std::vector<std::string> argv = {"/usr/bin/env", "-C", dir_.path().string(), program_};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        ChildResult result =
            runChild(argv, {"GLYPHGRID_START_GAME_LOG=" + logPath().string()});
        result.errors = withoutFillNotes(result.errors);
        return result;
    }

    StartGameCall startGameCall() const { return readStartGameLog(logPath()); }

private:
    // One fixed name for each EntryRun: a later run that does not reach startGame leaves the log
    // of an earlier one in place. A check that the game was not started therefore means something
    // only before the first run that starts it.
    std::filesystem::path logPath() const { return dir_.path() / "startGame.log"; }

    // Owns the word files and the log, so the EntryRun must outlive all use of their paths.
    TempDir dir_;
    std::string program_;
};

// Empty because it only carries the Entry; each test makes its own EntryRun and so starts without
// a log.
class EntryTest : public testing::TestWithParam<Entry> {};

// `name` is the program name as the entry prints it, which is its path as started, or "glyphgrid"
// if it was given no arguments at all.
std::string usage(const std::string& name) {
    return "Usage: " + name + " <path to file with search words>\n";
}

std::string openFailure(const std::string& path) {
    return "Could not open file " + path + " for reading ...\n";
}

// ---- Command line and file ------------------------------------------------------------------

TEST_P(EntryTest, WrongArgumentCountGivesUsage) {
    const EntryRun entry(GetParam());
    const std::string words = entry.dir().write("words.txt", "cat\n");
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::vector<std::string> env;
        std::string name0;
    };
    const Case cases[] = {
        {"no argument", {}, {}, entry.program()},
        {"two arguments", {words, words}, {}, entry.program()},
        {"an option and a file", {"--help", words}, {}, entry.program()},
        // The sheet's options are not the game's: the first is taken for the file.
        {"the sheet's --count", {"--count", "3", words}, {}, entry.program()},
        {"the sheet's --title", {"--title", "Animals", words}, {}, entry.program()},
        {"empty argument vector", {words}, {"GLYPHGRID_EMPTY_ARGV=1"}, "glyphgrid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ChildResult result = entry.run(c.arguments, c.env);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.errors, usage(c.name0));
        EXPECT_EQ(result.output, "");
        EXPECT_FALSE(entry.startGameCall().isCalled);
    }
}

TEST_P(EntryTest, HelpAndVersionAnswerOnStandardOutput) {
    const EntryRun entry(GetParam());
    const std::string help =
        "Usage: " + entry.program() +
        " [--puzzle N] [--level 1|2|3] [--size N] [--pick K] [--lowercase] [--clean]\n"
        "       [--avoid FILE] WORD-FILE\n";
    const char* helpEnd = "  --version               show the version and exit\n";
    struct Case {
        const char* argument;
        std::string outputStart;
        const char* outputEnd;
    };
    const Case cases[] = {
        {"--help", help, helpEnd},
        {"--version", "glyphgrid 1.1.0\n", "glyphgrid 1.1.0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        const ChildResult result = entry.run({c.argument});
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.errors, "");
        // The help's first and last lines; the version is its only line.
        EXPECT_TRUE(result.output.starts_with(c.outputStart)) << result.output;
        EXPECT_TRUE(result.output.ends_with(c.outputEnd)) << result.output;
        EXPECT_FALSE(entry.startGameCall().isCalled);
    }
    // Standard output that cannot be written is a failure.
    const ChildResult full = runChild({"/bin/sh", "-c", entry.program() + " --version >/dev/full"});
    EXPECT_EQ(full.status, 1);
}

TEST_P(EntryTest, ArgumentsLikeOptionsAreWordFiles) {
    const EntryRun entry(GetParam());
    entry.dir().write("--help", "cat\n");
    entry.dir().write("--puzzles.txt", "cat\n");
    struct Case {
        const char* argument;
        int status;
        const char* errors;
        bool isPlayed;
    };
    const Case cases[] = {
        {"-h", 1, "Could not open file -h for reading ...\n", false},
        {"--HELP", 1, "Could not open file --HELP for reading ...\n", false},
        {"--version=1", 1, "Could not open file --version=1 for reading ...\n", false},
        // Only "--puzzle" and "--puzzle=" begin the option.
        {"--puzzles.txt", 0, "", true},  // from here on: the double's log stays once written
        {"./--help", 0, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        const ChildResult result = entry.runInDir({c.argument});
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.errors, c.errors);
        EXPECT_EQ(result.output, "");
        EXPECT_EQ(entry.startGameCall().isCalled, c.isPlayed);
    }
    EXPECT_EQ(entry.startGameCall().words, std::vector<std::string>{"CAT"});
}

TEST_P(EntryTest, PathThatCannotBeReadGivesOpenFailure) {
    const EntryRun entry(GetParam());
    const std::string regular = entry.dir().write("words.txt", "cat\n");
    const std::string missing = (entry.dir().path() / "missing.txt").string();
    const std::string directory = entry.dir().path().string();
    // The directory cases need their own care: on Linux fopen opens a directory for reading and
    // only the first read fails. The entry must report that with the same message as a file it
    // cannot open.
    const std::pair<const char*, std::string> cases[] = {
        {"missing file", missing},
        {"path through a regular file", regular + "/x"},
        {"directory", directory},
        {"directory with trailing slash", directory + "/"},
    };
    for (const auto& [name, path] : cases) {
        SCOPED_TRACE(name);
        const ChildResult result = entry.run({path});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.errors, openFailure(path));
        EXPECT_FALSE(entry.startGameCall().isCalled);
    }
}

TEST_P(EntryTest, FileWithoutReadPermissionGivesOpenFailure) {
    const EntryRun entry(GetParam());
    const std::string words = entry.dir().write("words.txt", "cat\n");
    ASSERT_EQ(chmod(words.c_str(), 0), 0);
    // Started through runChild directly, because for root another program has to stand in front of
    // the entry. No log is set up this way, so only the status and the message are checked.
    std::vector<std::string> argv = {entry.program(), words};
    if (geteuid() == 0) {
        // Root reads any file, so the program runs as nobody.
        argv.insert(argv.begin(),
                    {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    }
    const ChildResult result = runChild(argv);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.errors, openFailure(words));
}

// ---- Placement and the game -----------------------------------------------------------------

// What the entry says about a list, as a table: its first placement line is kept as it always
// was (scripts read it), and an English line says what did not fit and why.
struct ListMessageCase {
    const char* name;
    std::string fileText;
    int status;
    bool isPlacementLine;   // the errors start with the placement message for 1 of 2 words
    std::string errors;     // after it, if any; WORDS stands for the word file's path
    std::uint32_t wordsPlayed;
};

std::string numberedWords(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += "w" + std::to_string(i) + "\n";
    }
    return text;
}

const ListMessageCase listMessageCases[] = {
    // The desktop game keeps its win message at once for an empty list: callers rely on it.
    {"EmptyListPlaysAWonGame", " \n", 0, false, "", 0},
    {"MoreThan100WordsPlayTheFirst100", numberedWords(101), 0, false,
     "WORDS holds more than 100 words: only the first 100 are used\n", 100},
    {"WordLongerThanTheSide", "cat\nabcdefghijklmnopqrstu\n", 1, true,
     "This word is longer than the grid's 20 letters: ABCDEFGHIJKLMNOPQRSTU (21); shorten or "
     "remove it\n",
     0},
    // Letters are counted, not bytes: 18 letters in 21 bytes fit, 22 letters do not.
    {"WordsLongerInLetters", "frühstücksbrötchen Frühstücksbrötchenkorb\n", 1, true,
     "This word is longer than the grid's 20 letters: FRÜHSTÜCKSBRÖTCHENKORB (22); shorten or "
     "remove it\n",
     0},
    {"CharacterThatCannotBeShown", "cat k\xC3\xA4se\xF0\x9F\xA7\x80\n", 1, false,
     "The word \"käse🧀\" in WORDS holds \"🧀\" (U+1F9C0), which the game cannot show: it draws "
     "printable ASCII, the Latin letters up to Latin Extended-B (U+00A1 to U+024F), Greek (U+0370 "
     "to U+03FF) and Cyrillic (U+0400 to U+04FF), each as far as its font has them, and the "
     "punctuation of Windows-1252\n",
     0},
};

std::string withPath(std::string text, const std::string& path) {
    const std::string::size_type at = text.find("WORDS");
    return at == std::string::npos ? text : text.replace(at, 5, path);
}

TEST_P(EntryTest, SaysWhatIsWrongWithTheList) {
    for (const ListMessageCase& c : listMessageCases) {
        SCOPED_TRACE(c.name);
        const EntryRun entry(GetParam());
        const std::string words = entry.dir().write("words.txt", c.fileText);
        const ChildResult result = entry.run({words});
        EXPECT_EQ(result.status, c.status);
        const std::string first = c.isPlacementLine ? GetParam().placementError : "";
        EXPECT_EQ(result.errors, first + withPath(c.errors, words));
        EXPECT_EQ(entry.startGameCall().isCalled, c.status == 0);
        EXPECT_EQ(entry.startGameCall().words.size(), c.wordsPlayed);
    }
}

// A read that fails ends the start with its message: it never counts as an empty list.
TEST_P(EntryTest, ReadErrorEndsWithItsMessage) {
    const EntryRun entry(GetParam());
    const ChildResult result = entry.run({"/proc/self/mem"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.errors, "Could not read file /proc/self/mem: Input/output error\n");
    EXPECT_FALSE(entry.startGameCall().isCalled);
}

// Whether `errors` is the entry's placement message for some number placed below `count`,
// followed by one line of explanation.
bool isPlacementMessage(const Entry& entry, const std::string& errors, int count) {
    for (int placed = 0; placed < count; ++placed) {
        char message[200];
        std::snprintf(message, sizeof message, entry.placementFormat, placed, count);
        const std::string first = message;
        if (errors.compare(0, first.size(), first) == 0 && errors.size() > first.size() &&
            errors.find('\n', first.size()) == errors.size() - 1) {
            return true;
        }
    }
    return false;
}

// The rows the double was given, as a grid.
void gridOf(const StartGameCall& call, LetterGrid& grid) {
    // Both bounds keep an oversized log from writing past the grid. Cells the log does not fill
    // keep their content, so the caller passes a zeroed grid.
    for (std::uint32_t row = 0; row < call.rows.size() && row < GRID_CAPACITY; ++row) {
        const std::size_t length = std::min<std::size_t>(call.rows[row].size(), GRID_CAPACITY);
        std::memcpy(grid[row], call.rows[row].data(), length);
    }
}

std::string sourceFile(const std::string& relativePath) {
    // Without the variable the path is relative to the current directory, which works when the
    // test is started from the top of the source tree.
    const char* sourceDir = std::getenv("GLYPHGRID_SOURCE_DIR");
    return (std::filesystem::path(sourceDir != nullptr ? sourceDir : ".") / relativePath).string();
}

// Lists and puzzles (seconds) whose first build by the generator leaves words out: the game
// starts with every word in the grid all the same, and with the same grid for the same puzzle.
TEST_P(EntryTest, ListsTheFirstBuildFailsStartTheGame) {
    const EntryRun entry(GetParam());
    const std::pair<const char*, const char*> cases[] = {
        {"tests/lists/animals30.txt", "1766300001"},
        {"tests/lists/common60.txt", "1766300000"},
        {"tests/lists/threeLetters100.txt", "1766300000"},
    };
    for (const auto& [path, puzzle] : cases) {
        SCOPED_TRACE(path);
        // The fixed number makes the run repeatable; without it the seed would be the current
        // second.
        const std::vector<std::string> arguments = {"--puzzle", puzzle, sourceFile(path)};
        const ChildResult result = entry.run(arguments);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.errors, "");
        const StartGameCall call = entry.startGameCall();
        ASSERT_TRUE(call.isCalled);
        ASSERT_EQ(call.rows.size(), 20u);
        LetterGrid grid{};
        gridOf(call, grid);
        // 20 x 20 cells, so not one is left unfilled.
        EXPECT_EQ(countCells(grid, 20, isCapital), 400);
        for (const std::string& word : call.words) {
            // At least once and not exactly once, because a short word can also arise by chance
            // from the letters around it.
            EXPECT_GE(occurrences(grid, 20, word), 1) << word;
        }
        // A second process with the same arguments must build the same rows, so nothing but the
        // number and the list may decide the grid.
        ASSERT_EQ(entry.run(arguments).status, 0);
        EXPECT_EQ(entry.startGameCall().rows, call.rows);
    }
}

// 25 words of 20 random letters never all fit: the search gives up within its bound.
TEST_P(EntryTest, UnplaceableListEndsWithThePlacementMessage) {
    const EntryRun entry(GetParam());
    // A fixed seed gives the same list each time; only the puzzle number, taken from the clock,
    // changes between runs.
    std::mt19937 random(25);
    std::string text;
    for (int word = 0; word < 25; ++word) {
        for (int letter = 0; letter < 20; ++letter) {
            text += static_cast<char>('A' + random() % 26);
        }
        text += '\n';
    }
    const std::string words = entry.dir().write("words.txt", text);
    // The steady clock is not moved by changes of the system time. The span includes starting and
    // ending the child process.
    const auto start = std::chrono::steady_clock::now();
    const ChildResult result = entry.run({words});
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(result.status, 1);
    // How many words get placed depends on the second of the run, so any number below 25 is
    // accepted.
    EXPECT_TRUE(isPlacementMessage(GetParam(), result.errors, 25)) << result.errors;
    EXPECT_FALSE(entry.startGameCall().isCalled);
    // A generous ceiling, for a loaded machine and the sanitizer build: without its bound the
    // search would run for days.
    EXPECT_LT(seconds, 30.0);
}

TEST_P(EntryTest, PlacedWordsStartTheGame) {
    const EntryRun entry(GetParam());
    // Mixes comma, semicolon, blank and both line endings, so the words in the log show that the
    // real reader is linked in.
    const std::string words = entry.dir().write("words.txt", "Cat, dog;\r\nemu\n");
    const ChildResult result = entry.run({words});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(result.output, "");

    const StartGameCall call = entry.startGameCall();
    ASSERT_TRUE(call.isCalled);
    // at() throws for a key that the log lacks, so a missing line fails the test instead of being
    // read as an empty value.
    EXPECT_EQ(call.values.at("n"), "20");
    EXPECT_EQ(call.values.at("wordCount"), "3");
    EXPECT_EQ(call.values.at("windowSize"), "800");
    EXPECT_EQ(call.words, (std::vector<std::string>{"CAT", "DOG", "EMU"}));
    ASSERT_EQ(call.rows.size(), 20u);
    LetterGrid grid{};
    for (std::uint32_t row = 0; row < 20; ++row) {
        // Must hold before the memcpy, which reads 20 bytes whatever the length of the row.
        ASSERT_EQ(call.rows[row].size(), 20u);
        std::memcpy(grid[row], call.rows[row].data(), 20);
    }
    EXPECT_EQ(countCells(grid, 20, isCapital), 400);
    for (const std::string& word : call.words) {
        EXPECT_GE(occurrences(grid, 20, word), 1) << word;
    }
    // The word file was closed before the game started.
    for (const std::string& file : call.openFiles) {
        EXPECT_NE(file, words);
    }
}

// No words is not an error: nothing is left unplaced, and a full grid of 20 rows is still handed
// over.
TEST_P(EntryTest, EmptyFileStartsTheGameWithNoWords) {
    const EntryRun entry(GetParam());
    const std::string words = entry.dir().write("words.txt", "");
    const ChildResult result = entry.run({words});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.errors, "");
    const StartGameCall call = entry.startGameCall();
    ASSERT_TRUE(call.isCalled);
    EXPECT_EQ(call.values.at("wordCount"), "0");
    EXPECT_EQ(call.rows.size(), 20u);
}

TEST_P(EntryTest, WindowThatCannotOpenGivesItsMessage) {
    const EntryRun entry(GetParam());
    const std::string words = entry.dir().write("words.txt", "cat\n");
    // Makes the double return 0, the value startGame gives when its window cannot open.
    const ChildResult result = entry.run({words}, {"GLYPHGRID_START_GAME_RESULT=0"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.errors, "Could not open the game window ...\n");
    // The call was made; the failure lies in its result.
    EXPECT_TRUE(entry.startGameCall().isCalled);
}


// ---- Puzzle numbers -------------------------------------------------------------------------

// The rows of the grid that the generator builds for CAT, DOG and EMU with `seed`.
std::vector<std::string> gridOfPuzzle(std::uint32_t seed, std::uint32_t level = 1,
                                      std::uint32_t size = GRID_SIZE) {
    WordList words = {"CAT", "DOG", "EMU"};
    LetterGrid grid;
    seedGlyphgrid(seed);
    buildGlyphgrid(grid, size, words, 3, level);
    std::vector<std::string> rows;
    for (std::uint32_t row = 0; row < size; ++row) {
        rows.emplace_back(grid[row], size);
    }
    return rows;
}

// The rows of the grid that the placement builds for `list` with `seed`.
std::vector<std::string> gridOfList(std::uint32_t seed, const std::vector<std::string>& list) {
    const Words words = wordListOf(list);
    LetterGrid grid;
    seedGlyphgrid(seed);
    buildGlyphgrid(grid, GRID_SIZE, words.rows, words.count);
    return squareRows(grid, GRID_SIZE);
}

// The name of a puzzle's line on standard output, "Puzzle N (level L, size S): COMMAND": the
// part before the command.
std::string nameOf(const std::string& puzzleLine) {
    return puzzleLine.substr(0, puzzleLine.find(": "));
}

// Each game the double was asked to start: the name of its "Puzzle N" line and its rows.
struct PuzzleGame {
    std::string puzzleLine;
    std::vector<std::string> rows;
};

std::vector<PuzzleGame> puzzleGamesOf(const std::string& log) {
    std::vector<PuzzleGame> games;
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.starts_with("puzzleLine ")) {
            games.push_back({nameOf(line.substr(11)), {}});
        } else if (line.starts_with("row ") && !games.empty()) {
            games.back().rows.push_back(line.substr(4));
        }
    }
    return games;
}

// The value of every line "KEY value" of the double's log, in order.
std::vector<std::string> logValues(const std::string& log, const std::string& key) {
    std::vector<std::string> values;
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.starts_with(key + " ")) {
            values.push_back(line.substr(key.size() + 1));
        }
    }
    return values;
}

std::uint32_t numberOf(const std::string& puzzleLine) {
    // Cuts off "Puzzle " and reads the rest. stoul throws if no number follows, which fails the
    // test. The largest puzzle number, 4294967295, just fits the 32 bits.
    return static_cast<std::uint32_t>(std::stoul(puzzleLine.substr(std::strlen("Puzzle "))));
}

TEST_P(EntryTest, PuzzleOptionPlaysThatPuzzle) {
    const EntryRun entry(GetParam());
    const std::string words = entry.dir().write("words.txt", "cat dog emu\n");
    struct Case {
        std::vector<std::string> arguments;
        std::uint32_t number;
    };
    const Case cases[] = {
        {{"--puzzle", "0", words}, 0},
        {{"--puzzle=0", words}, 0},
        {{"--puzzle", "1734791234", words}, 1734791234},
        {{"--puzzle=4294967295", words}, 4294967295u},
        {{"--puzzle", "007", words}, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[0] + " " + c.arguments[1]);
        const ChildResult result = entry.run(c.arguments);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.errors, "");
        const StartGameCall call = entry.startGameCall();
        ASSERT_TRUE(call.isCalled);
        EXPECT_EQ(call.values.at("puzzleLine"), "Puzzle " + std::to_string(c.number) +
                                                    ": glyphgrid --puzzle " +
                                                    std::to_string(c.number) + " " + words);
        EXPECT_EQ(call.rows, gridOfPuzzle(c.number));
    }
}

// A list that the generator's first build fails at this number: the placement's grid of it.
TEST_P(EntryTest, PuzzleOfAListThatNeedsThePlacementIsItsGrid) {
    const EntryRun entry(GetParam());
    const char* sourceDir = std::getenv("GLYPHGRID_SOURCE_DIR");
    // The string below is built from this pointer, which must not be null.
    ASSERT_NE(sourceDir, nullptr);
    const std::string text = readFile(std::string(sourceDir) + "/tests/lists/animals30.txt");
    const std::string path = entry.dir().write("words.txt", text);
    constexpr std::uint32_t PUZZLE = 1766300001;
    WordList words;
    std::uint32_t count = 0;
    std::istringstream list(text);
    // Repeats for this list what the entry's reader does: split, turn into capitals and store in
    // order. It splits at white space only, so it would differ from the reader for a list with
    // commas or semicolons.
    for (std::string word; list >> word;) {
        for (char& letter : word) {
            // toupper is defined only for values of unsigned char and EOF, so a negative char has
            // to be converted first.
            letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
        }
        std::snprintf(words[count++], MAX_WORD_LENGTH, "%s", word.c_str());
    }
    LetterGrid grid;
    seedGlyphgrid(PUZZLE);
    // Guards the purpose of the test: the single build has to leave words out at this number. If a
    // change to the generator made it succeed, the test would pass without touching the placement,
    // so it stops here instead.
    ASSERT_LT(createGlyphgrid(grid, GRID_SIZE, words, count), count)
        << "the generator's first build now places the list at this number";
    // Seeded again because the build above has used up part of the sequence; buildGlyphgrid must
    // start where the entry starts.
    seedGlyphgrid(PUZZLE);
    ASSERT_EQ(buildGlyphgrid(grid, GRID_SIZE, words, count), count);
    std::vector<std::string> expected;
    for (std::uint32_t row = 0; row < GRID_SIZE; ++row) {
        expected.emplace_back(grid[row], GRID_SIZE);
    }

    // And the new puzzle asked for after it starts as well.
    const ChildResult result =
        entry.run({"--puzzle=" + std::to_string(PUZZLE), path}, {"GLYPHGRID_NEW_PUZZLES=1"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.errors, "");
    const std::vector<PuzzleGame> games =
        puzzleGamesOf(readFile(entry.dir().path() / "startGame.log"));
    // The game asked for with --puzzle and the one new puzzle. Only the first has a number known
    // beforehand, so only its rows are compared.
    ASSERT_EQ(games.size(), 2u);
    EXPECT_EQ(games[0].puzzleLine, "Puzzle " + std::to_string(PUZZLE));
    EXPECT_EQ(games[0].rows, expected);
}

// Command lines the entry refuses, each with the one message it writes.
struct RefusalCase {
    std::vector<std::string> arguments;
    std::string errors;
};

// Each case ends with status 1 and its message alone, before any game starts.
template <std::size_t N>
void expectRefusals(const EntryRun& entry, const RefusalCase (&cases)[N]) {
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const ChildResult result = entry.run(c.arguments);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.errors, c.errors);
        EXPECT_EQ(result.output, "");
        EXPECT_FALSE(entry.startGameCall().isCalled);
    }
}

TEST_P(EntryTest, PuzzleOptionRefusesWhatIsNoPuzzleNumber) {
    const EntryRun entry(GetParam());
    const std::string words = entry.dir().write("words.txt", "cat\n");
    const std::string range = "(a puzzle number is a whole number from 0 to 4294967295)\n";
    const RefusalCase cases[] = {
        {{"--puzzle", "-1", words}, "Not a puzzle number: '-1' " + range},
        {{"--puzzle=", words}, "Not a puzzle number: '' " + range},
        {{"--puzzle", "", words}, "Not a puzzle number: '' " + range},
        {{"--puzzle", "+5", words}, "Not a puzzle number: '+5' " + range},
        {{"--puzzle", " 5", words}, "Not a puzzle number: ' 5' " + range},
        {{"--puzzle", "12a", words}, "Not a puzzle number: '12a' " + range},
        {{"--puzzle", "0x10", words}, "Not a puzzle number: '0x10' " + range},
        {{"--puzzle", "4294967296", words}, "Not a puzzle number: '4294967296' " + range},
        {{"--puzzle=99999999999999999999", words},
         "Not a puzzle number: '99999999999999999999' " + range},
        // 2 to the 64th: a sum of digits that wrapped around would read it as 0.
        {{"--puzzle", "18446744073709551616", words},
         "Not a puzzle number: '18446744073709551616' " + range},
        {{"--puzzle", words}, "Not a puzzle number: '" + words + "' " + range},
        {{"--puzzle"}, "The option --puzzle needs a puzzle number, 0 to 4294967295\n"},
        {{"--puzzle", "5"}, usage(entry.program())},
        {{"--puzzle=5", words, words}, usage(entry.program())},
        {{words, "--puzzle=5"}, usage(entry.program())},
        {{"--puzzle=5", "--help"}, openFailure("--help")},
    };
    expectRefusals(entry, cases);
}

// --level and --size refuse what is no level or size, each with its own message, before any
// file is opened or window shown.
TEST_P(EntryTest, LevelAndSizeRefuseWhatTheyCannotPlay) {
    const EntryRun entry(GetParam());
    const std::string words = entry.dir().write("words.txt", "cat\n");
    const std::string levels = "(a level is 1, 2 or 3: 3 hides words in all eight directions)\n";
    const std::string sizes = "(a grid size is a whole number of squares from 8 to 30)\n";
    const RefusalCase cases[] = {
        {{"--level", "0", words}, "Not a level: '0' " + levels},
        {{"--level", "4", words}, "Not a level: '4' " + levels},
        {{"--level=-1", words}, "Not a level: '-1' " + levels},
        {{"--level=", words}, "Not a level: '' " + levels},
        {{"--level", "2.5", words}, "Not a level: '2.5' " + levels},
        {{"--level", "hard", words}, "Not a level: 'hard' " + levels},
        {{"--level", "99999999999", words}, "Not a level: '99999999999' " + levels},
        {{"--level"}, "The option --level needs a level, 1, 2 or 3\n"},
        {{"--size", "7", words}, "Not a grid size: '7' " + sizes},
        {{"--size", "31", words}, "Not a grid size: '31' " + sizes},
        {{"--size=0", words}, "Not a grid size: '0' " + sizes},
        {{"--size", "10x10", words}, "Not a grid size: '10x10' " + sizes},
        {{"--size", " 12", words}, "Not a grid size: ' 12' " + sizes},
        {{"--size", "%s%n", words}, "Not a grid size: '%s%n' " + sizes},
        {{"--size", words}, "Not a grid size: '" + words + "' " + sizes},
        {{"--level", "2", "--size"}, "The option --size needs a grid size, 8 to 30 squares\n"},
        // The first refused option is the one named.
        {{"--size", "5", "--level", "9", words}, "Not a grid size: '5' " + sizes},
        {{"--level", "2", "--size", "12"}, usage(entry.program())},
        {{words, "--level", "2"}, usage(entry.program())},
        {{"--levels=2", words}, usage(entry.program())},
        // The sheet's own options are no options of the game.
        {{"--paper", "a4", words}, usage(entry.program())},
        {{"--keys-apart"}, openFailure("--keys-apart")},
    };
    expectRefusals(entry, cases);
}

// A fill that spells a word of the built-in lists is named on standard error and in the F1 box,
// with --clean; with --clean the same number says nothing and its commands name --clean.
TEST_P(EntryTest, AFillThatSpellsARudeWordIsNamedWithClean) {
    const EntryRun entry(GetParam());
    const char* sourceDir = std::getenv("GLYPHGRID_SOURCE_DIR");
    const std::string kitchen =
        (std::filesystem::path(sourceDir != nullptr ? sourceDir : ".") / "examples/kitchen.txt")
            .string();
    const std::string note =
        "The fill of Puzzle 6 spells BUM: --clean makes a fill without such words.";
    const ChildResult plain = entry.runWithFillNotes({"--puzzle", "6", kitchen});
    ASSERT_EQ(plain.status, 0);
    EXPECT_EQ(plain.errors, note + "\n");
    const StartGameCall call = entry.startGameCall();
    EXPECT_NE(std::find(call.helpLines.begin(), call.helpLines.end(), note), call.helpLines.end());

    const ChildResult clean = entry.runWithFillNotes({"--clean", "--puzzle", "6", kitchen});
    ASSERT_EQ(clean.status, 0);
    EXPECT_EQ(clean.errors, "");
    const StartGameCall cleanCall = entry.startGameCall();
    EXPECT_NE(std::find(cleanCall.helpLines.begin(), cleanCall.helpLines.end(),
                        "  glyphgrid --puzzle 6 --clean " + kitchen),
              cleanCall.helpLines.end());
    EXPECT_EQ(std::find(cleanCall.helpLines.begin(), cleanCall.helpLines.end(), note),
              cleanCall.helpLines.end());
}

// --lowercase reaches the game and the commands of its F1 box, which give the same puzzle again
// with the word file's name quoted for a shell.
TEST_P(EntryTest, LowercaseAndTheF1BoxTellTheGameHowToShowThePuzzle) {
    const EntryRun entry(GetParam());
    const std::string words = entry.dir().write("it's words.txt", "cat dog emu\n");
    ASSERT_EQ(entry.run({"--lowercase", "--puzzle", "5", "--size=15", words}).status, 0);
    const StartGameCall call = entry.startGameCall();
    EXPECT_EQ(call.values.at("lowercase"), "1");
    EXPECT_EQ(call.words, (std::vector<std::string>{"CAT", "DOG", "EMU"}));  // stored as ever
    const std::string quoted = "'" + entry.dir().path().string() + "/it'\\''s words.txt'";
    const std::vector<std::string> tail(call.helpLines.end() - 7, call.helpLines.end());
    EXPECT_EQ(tail, (std::vector<std::string>{
                        "Puzzle 5 (size 15)", "Play it again:",
                        "  glyphgrid --puzzle 5 --size 15 --lowercase " + quoted, "Print it:",
                        "  glyphgrid-sheet --puzzle 5 --size 15 --lowercase " + quoted, "",
                        "Any key or a click closes this box."}));
    ASSERT_EQ(entry.run({"--puzzle", "5", words}).status, 0);
    EXPECT_EQ(entry.startGameCall().values.at("lowercase"), "0");
}

// Level and size, in any order with the number and in either form, make the puzzle and stay
// for the next one; its line and the F1 box name them when they are not the default.
TEST_P(EntryTest, LevelAndSizeMakeThePuzzleAndStayForTheNext) {
    const EntryRun entry(GetParam());
    const std::string words = entry.dir().write("words.txt", "cat dog emu\n");
    struct Case {
        std::vector<std::string> arguments;
        std::uint32_t level;
        std::uint32_t size;
        std::string firstLine;
    };
    const Case cases[] = {
        {{"--puzzle", "5", words}, 1, 20, "Puzzle 5"},
        {{"--level", "1", "--size=20", "--puzzle=5", words}, 1, 20, "Puzzle 5"},
        {{"--level", "3", "--puzzle", "5", words}, 3, 20, "Puzzle 5 (level 3)"},
        {{"--size=8", "--puzzle=5", words}, 1, 8, "Puzzle 5 (size 8)"},
        {{"--puzzle=5", "--size", "30", "--level=2", words}, 2, 30, "Puzzle 5 (level 2, size 30)"},
        {{"--level", "1", "--level", "2", "--size=15", "--puzzle=5", words}, 2, 15,
         "Puzzle 5 (level 2, size 15)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const ChildResult result = entry.run(c.arguments, {"GLYPHGRID_NEW_PUZZLES=1"});
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.errors, "");
        const std::string log = readFile(entry.dir().path() / "startGame.log");
        const std::vector<PuzzleGame> games = puzzleGamesOf(log);
        ASSERT_EQ(games.size(), 2u);
        EXPECT_EQ(games[0].puzzleLine, c.firstLine);
        const std::string suffix = c.firstLine.substr(std::strlen("Puzzle 5"));
        EXPECT_TRUE(games[1].puzzleLine.ends_with(suffix)) << games[1].puzzleLine;
        for (const PuzzleGame& game : games) {
            EXPECT_EQ(game.rows, gridOfPuzzle(numberOf(game.puzzleLine), c.level, c.size));
        }
        const std::vector<std::string> helpLines = logValues(log, "help");
        EXPECT_NE(std::find(helpLines.begin(), helpLines.end(), c.firstLine), helpLines.end());
        const std::vector<std::string> both(2, std::to_string(c.size));
        EXPECT_EQ(logValues(log, "n"), both);
        EXPECT_EQ(logValues(log, "level"), std::vector<std::string>(2, std::to_string(c.level)));
    }
}

// A bank of `count` different words of four capitals: QAAA, QAAB, ...
std::vector<std::string> bankWords(std::uint32_t count) {
    std::vector<std::string> words;
    for (std::uint32_t i = 0; i < count; ++i) {
        words.push_back(std::string{'Q', static_cast<char>('A' + i / 676 % 26),
                                    static_cast<char>('A' + i / 26 % 26),
                                    static_cast<char>('A' + i % 26)});
    }
    return words;
}

// --pick reads the whole bank (up to 1000 words) and plays the words the number picks: the
// same ones for the same number, others for the next puzzle, which Ctrl+N picks anew; the grid
// is the one those words give without --pick, so the picking draws nothing from rand().
TEST_P(EntryTest, PickPlaysTheWordsOfTheBankThatTheNumberPicks) {
    const EntryRun entry(GetParam());
    const std::vector<std::string> bank = bankWords(1100);
    std::string text;
    for (const std::string& word : bank) {
        text += word + "\n";
    }
    const std::string words = entry.dir().write("bank.txt", text);
    const auto gamesOf = [&](const std::vector<std::string>& arguments) {
        const ChildResult result = entry.run(arguments, {"GLYPHGRID_NEW_PUZZLES=1"});
        EXPECT_EQ(result.status, 0);
        // The bank's words beyond the 1000th (the 100th without --pick) are left, and said so.
        const bool isPicked = std::any_of(arguments.begin(), arguments.end(),
                                          [](const std::string& a) { return a.starts_with("--pick"); });
        const std::string limit = isPicked ? "1000" : "100";
        EXPECT_EQ(result.errors, words + " holds more than " + limit + " words: only the first " +
                                     limit + " are used\n");
        const std::string log = readFile(entry.dir().path() / "startGame.log");
        std::vector<std::vector<std::string>> played(2);
        std::size_t game = 0;
        std::istringstream lines(log);
        for (std::string line; std::getline(lines, line);) {
            game += line.starts_with("puzzleLine ") && !played[0].empty() ? 1 : 0;
            if (line.starts_with("word ") && game < 2) {
                played[game].push_back(line.substr(5));
            }
        }
        return std::make_pair(puzzleGamesOf(log), played);
    };
    const auto [games, played] = gamesOf({"--pick", "25", "--puzzle", "5", words});
    ASSERT_EQ(games.size(), 2u);
    EXPECT_EQ(games[0].puzzleLine, "Puzzle 5");
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(games[i].puzzleLine);
        ASSERT_EQ(played[i].size(), 25u);
        // Words of the bank's first 1000, in its order.
        const auto firstThousand = bank.begin() + MAX_BANK_WORDS;
        auto at = bank.begin();
        for (const std::string& word : played[i]) {
            at = std::find(at, firstThousand, word);
            ASSERT_NE(at, firstThousand) << word;
        }
        EXPECT_EQ(games[i].rows, gridOfList(numberOf(games[i].puzzleLine), played[i]));
    }
    EXPECT_NE(played[0], played[1]);
    // The same number picks the same words, either form of the option; the next number others.
    EXPECT_EQ(gamesOf({"--puzzle=5", "--pick=25", words}).second[0], played[0]);
    EXPECT_NE(gamesOf({"--pick", "25", "--puzzle", "6", words}).second[0], played[0]);
    // Without --pick, the first 100 words as ever.
    const auto whole = gamesOf({"--puzzle", "5", words}).second[0];
    EXPECT_EQ(whole, std::vector<std::string>(bank.begin(), bank.begin() + MAX_WORDS));
}

TEST_P(EntryTest, PickRefusesWhatIsNoNumberOfWords) {
    const EntryRun entry(GetParam());
    const std::string words = entry.dir().write("words.txt", "cat\n");
    const std::string picks = "(a whole number from 1 to 100)\n";
    const struct {
        std::vector<std::string> arguments;
        std::string errors;
    } cases[] = {
        {{"--pick", "0", words}, "Not a number of words to pick: '0' " + picks},
        {{"--pick=101", words}, "Not a number of words to pick: '101' " + picks},
        {{"--pick", "-3", words}, "Not a number of words to pick: '-3' " + picks},
        {{"--pick", "all", words}, "Not a number of words to pick: 'all' " + picks},
        {{"--pick"}, "The option --pick needs a number of words to pick, 1 to 100\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const ChildResult result = entry.run(c.arguments);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.errors, c.errors);
        EXPECT_FALSE(entry.startGameCall().isCalled);
    }
}

// A word longer than the grid's side cannot be placed: the placement message, no window.
TEST_P(EntryTest, AWordLongerThanTheSizeGivesThePlacementMessage) {
    const EntryRun entry(GetParam());
    const std::string words = entry.dir().write("words.txt", "cat\nelephant\nbutterfly\n");
    ASSERT_EQ(entry.run({"--size", "9", words}).status, 0);
    const ChildResult result = entry.run({"--size", "8", words});
    EXPECT_EQ(result.status, 1);
    char message[200];
    std::snprintf(message, sizeof message, GetParam().placementFormat, 2, 3);
    EXPECT_EQ(result.errors, std::string(message) + "This word is longer than the grid's 8 "
                                                    "letters: BUTTERFLY (9); shorten or remove it\n");
}

TEST_P(EntryTest, WithoutTheOptionThePuzzleIsTheCurrentSecond) {
    const EntryRun entry(GetParam());
    const std::string words = entry.dir().write("words.txt", "cat dog emu\n");
    // Taken before and after the run, because the second may change while the child runs; the
    // number has to lie between the two, ends included.
    const auto before = static_cast<std::uint32_t>(std::time(nullptr));
    ASSERT_EQ(entry.run({words}).status, 0);
    const auto after = static_cast<std::uint32_t>(std::time(nullptr));
    const std::vector<PuzzleGame> games = puzzleGamesOf(readFile(entry.dir().path() / "startGame.log"));
    ASSERT_EQ(games.size(), 1u);
    const std::uint32_t number = numberOf(games[0].puzzleLine);
    EXPECT_GE(number, before);
    EXPECT_LE(number, after);
    // Ties the number shown to the grid played: built again from that number, the rows must be the
    // same.
    EXPECT_EQ(games[0].rows, gridOfPuzzle(number));
}

TEST_P(EntryTest, NewPuzzleIsAGridOfItsOwn) {
    const EntryRun entry(GetParam());
    const std::string words = entry.dir().write("words.txt", "cat dog emu\n");
    // The first puzzle an earlier second than the clock's, or a later one, which does not hold
    // the new puzzles' numbers back: they are the clock's seconds all the same.
    for (const std::string first : {"5", "4000000000"}) {
        SCOPED_TRACE("first puzzle " + first);
        const auto before = static_cast<std::uint32_t>(std::time(nullptr));
        // Three new puzzles asked for in quick succession, most of them within one second.
        const ChildResult result =
            entry.run({"--puzzle=" + first, words}, {"GLYPHGRID_NEW_PUZZLES=3"});
        const auto after = static_cast<std::uint32_t>(std::time(nullptr));
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.errors, "");
        const std::vector<PuzzleGame> games =
            puzzleGamesOf(readFile(entry.dir().path() / "startGame.log"));
        ASSERT_EQ(games.size(), 4u);
        EXPECT_EQ(games[0].puzzleLine, "Puzzle " + first);
        std::uint32_t previous = 0;
        for (std::size_t i = 0; i < games.size(); ++i) {
            SCOPED_TRACE(games[i].puzzleLine);
            const std::uint32_t number = numberOf(games[i].puzzleLine);
            EXPECT_EQ(games[i].rows, gridOfPuzzle(number));
            if (i > 0) {
                // The current second, or the one after the last game's when that was taken.
                EXPECT_GE(number, before);
                EXPECT_LE(number, after + static_cast<std::uint32_t>(i));
                if (previous <= after) {
                    EXPECT_GT(number, previous);
                }
            }
            previous = number;
        }
    }
}

// ---- Hostile files --------------------------------------------------------------------------

TEST_P(EntryTest, FilesWithoutWordsStartTheGameEmpty) {
    const EntryRun entry(GetParam());
    const std::pair<const char*, std::string> cases[] = {
        {"only delimiters", std::string(5000, ';') + " ,\t\r\n"},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        const ChildResult result = entry.run({entry.dir().write("words.txt", bytes)});
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.errors, "");
        const StartGameCall call = entry.startGameCall();
        ASSERT_TRUE(call.isCalled);
        EXPECT_EQ(call.values.at("wordCount"), "0");
    }
}

// No word is lost unsaid: UTF-16 without its mark is played as UTF-16, and any other 0 byte
// ends the run with a message that says where it stands.
TEST_P(EntryTest, ZeroBytesAreUtf16OrEndTheRunSayingWhere) {
    const EntryRun entry(GetParam());
    std::string utf16;
    for (const char character : std::string("CAT DOG BIRD FISH")) {
        utf16 += std::string{character, '\0'};
    }
    const ChildResult played = entry.run({entry.dir().write("utf16.txt", utf16)});
    EXPECT_EQ(played.status, 0);
    EXPECT_EQ(played.errors, "");
    EXPECT_EQ(entry.startGameCall().words,
              (std::vector<std::string>{"CAT", "DOG", "BIRD", "FISH"}));

    const std::pair<std::string, std::string> refusals[] = {
        {std::string("CAT\0DOG BIRD", 12), "line 1, column 4"},
        {std::string("cat\0\0dog\n\0emu\nfox\0", 19), "line 1, column 4"},
        {std::string(5000, '\0'), "line 1, column 1"},
    };
    for (const auto& [bytes, place] : refusals) {
        SCOPED_TRACE(place);
        const EntryRun refused(GetParam());
        const std::string words = refused.dir().write("words.txt", bytes);
        const ChildResult result = refused.run({words});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.errors, words + " holds a 0 byte at " + place +
                                     ", which a list of words cannot hold: save it as UTF-8 "
                                     "text (or UTF-16 with its byte-order mark)\n");
        EXPECT_FALSE(refused.startGameCall().isCalled);
    }
}

TEST_P(EntryTest, BinaryDataEndsWithTheMessageOfACharacterNotShown) {
    const EntryRun entry(GetParam());
    std::mt19937 random(2);
    std::string bytes(1 << 16, '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(random());
    }
    // Read as Windows-1252 (it is not UTF-8), its first word holds a control character.
    const ChildResult result = entry.run({entry.dir().write("words.bin", bytes)});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.errors.rfind("The word \"", 0), 0u) << result.errors;
    EXPECT_NE(result.errors.find("which the game cannot show"), std::string::npos);
    EXPECT_FALSE(entry.startGameCall().isCalled);
}

TEST_P(EntryTest, EndlessFifoStartsTheGameWithTheFirstHundredWords) {
    const EntryRun entry(GetParam());
    const std::string path = (entry.dir().path() / "words.fifo").string();
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    // One-letter words always find a place, so the game starts.
    const int writer = startFifoWriter(path, "a ", 64u << 20);
    const ChildResult result = entry.run({path});
    EXPECT_EQ(waitForChild(writer), 0) << "the writer was not stopped by the closed FIFO";
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.errors, path + " holds more than 100 words: only the first 100 are used\n");
    EXPECT_EQ(entry.startGameCall().words, std::vector<std::string>(100, "A"));
}

// ---- New puzzles the search cannot place ----------------------------------------------------

// Ctrl+N never ends the game: a number the placement leaves words out of is skipped for the
// next, and after three such numbers the puzzle played stays, with a word to the player.
TEST(NewPuzzle, ANumberThatCannotBePlacedIsSkippedAndTheGameGoesOn) {
    struct Case {
        const char* name;
        int unplacedBuilds;       // the builds after the first that place one word less
        std::vector<char> grids;  // the letter of each game's grid: its build
        int skipped;              // numbers skipped
        bool isKept;              // the puzzle played stays after the last new one
    };
    const Case cases[] = {
        {"every new number placed", 0, {'A', 'B', 'C'}, 0, false},
        {"one skipped", 1, {'A', 'C', 'D'}, 1, false},
        {"two skipped", 2, {'A', 'D', 'E'}, 2, false},
        {"three skipped: the puzzle stays", 3, {'A', 'A', 'E'}, 3, true},
        {"six skipped: it stays twice", 6, {'A', 'A', 'A'}, 6, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EntryRun entry(Entry{"unplaced", "glyphgrid-entry-double-unplaced", nullptr, nullptr});
        const std::string words = entry.dir().write("words.txt", "cat dog emu\n");
        const ChildResult result =
            entry.run({"--puzzle=5", words},
                      {"GLYPHGRID_NEW_PUZZLES=2",
                       "GLYPHGRID_UNPLACED_BUILDS=" + std::to_string(c.unplacedBuilds)});
        EXPECT_EQ(result.status, 0);
        const std::vector<PuzzleGame> games =
            puzzleGamesOf(readFile(entry.dir().path() / "startGame.log"));
        ASSERT_EQ(games.size(), c.grids.size());
        for (std::size_t i = 0; i < games.size(); ++i) {
            EXPECT_EQ(games[i].rows, std::vector<std::string>(GRID_SIZE, std::string(GRID_SIZE, c.grids[i])))
                << "game " << i;
        }
        // A kept puzzle keeps its number; a new one has a number of its own.
        EXPECT_EQ(games[1].puzzleLine == games[0].puzzleLine, c.grids[1] == 'A');
        std::size_t skipped = 0;
        for (std::size_t at = result.errors.find(" skipped: "); at != std::string::npos;
             at = result.errors.find(" skipped: ", at + 1)) {
            ++skipped;
        }
        EXPECT_EQ(skipped, static_cast<std::size_t>(c.skipped)) << result.errors;
        EXPECT_EQ(result.errors.find("puzzle 5 stays") != std::string::npos, c.isKept)
            << result.errors;
    }
}

// Lists that fill the grid tight: each new puzzle asked for is placed as the first was.
TEST(NewPuzzle, NewPuzzlesOfTightListsArePlaced) {
    for (const placementLists::NamedList& list : placementLists::tightLists()) {
        SCOPED_TRACE(list.name);
        const EntryRun entry(entries[0]);
        std::string text;
        for (const std::string& word : list.words) {
            text += word + "\n";
        }
        const std::string words = entry.dir().write("words.txt", text);
        const ChildResult result = entry.run({"--puzzle=1766300000", words}, {"GLYPHGRID_NEW_PUZZLES=2"});
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.errors, "");
        const std::vector<PuzzleGame> games =
            puzzleGamesOf(readFile(entry.dir().path() / "startGame.log"));
        ASSERT_EQ(games.size(), 3u);
        for (const PuzzleGame& game : games) {
            EXPECT_EQ(game.rows, gridOfList(numberOf(game.puzzleLine), list.words));
        }
    }
}

// ---- Replay commands ------------------------------------------------------------------------

// The standard output line and the F1 box's command play the same words and grid again, at
// the same level and size, in small letters, naming exactly the file whatever its name.
TEST(Replay, TheOutputLineAndTheF1BoxPlayThePuzzleAgain) {
    using namespace replay;
    const EntryRun entry(entries[0]);
    const TempDir bin;
    std::filesystem::create_symlink(entry.program(), bin.path() / "glyphgrid");
    const std::string log = (entry.dir().path() / "startGame.log").string();
    for (const char* name : REPLAY_NAMES) {
        SCOPED_TRACE(name);
        entry.dir().write(name, "cat dog emu fox gnu hen owl yak\n");
        std::vector<std::string> arguments = {"--puzzle", "9000"};
        arguments.insert(arguments.end(), REPLAY_OPTIONS.begin(), REPLAY_OPTIONS.end());
        arguments.push_back(std::string(name[0] == '-' ? "./" : "") + name);
        ASSERT_EQ(entry.runInDir(arguments).status, 0);
        const ReplayedGame first = replayedGameOf(readFile(log));
        ASSERT_EQ(first.words.size(), 4u);
        EXPECT_EQ(first.lineCommand, first.playCommand);
        EXPECT_NE(first.printCommand.find("glyphgrid-sheet --puzzle 9000 --level 2 --size 12 "
                                          "--pick 4 --lowercase "),
                  std::string::npos)
            << first.printCommand;
        for (const std::string& command : {first.lineCommand, first.playCommand}) {
            SCOPED_TRACE(command);
            std::filesystem::remove(log);
            const ChildResult again = runPasted(command, entry.dir().path(), bin.path(), log);
            EXPECT_EQ(again.status, 0) << again.errors;
            const ReplayedGame replayed = replayedGameOf(readFile(log));
            EXPECT_EQ(replayed.words, first.words);
            EXPECT_EQ(replayed.rows, first.rows);
            EXPECT_EQ(replayed.lowercase, "1");
            EXPECT_EQ(replayed.lineCommand, first.lineCommand);
        }
        EXPECT_FALSE(std::filesystem::exists(entry.dir().path() / "PWNED"));
    }
}

// Runs every EntryTest above once for each wording, under names ending in /German and /English.
INSTANTIATE_TEST_SUITE_P(Entry, EntryTest, testing::ValuesIn(entries),
                         [](const testing::TestParamInfo<Entry>& caseInfo) {
                             return std::string(caseInfo.param.name);
                         });

}  // namespace
