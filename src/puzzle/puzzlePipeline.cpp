// The way from a choice and a word file to a puzzle, the same for the game, the sheet and the
// page: the word bank read, each puzzle's words picked, its fill set and its grid built by its
// number, its identity (its name, the command that plays it again), the next puzzle of a run,
// and every message of that way.
#include "puzzle/puzzlePipeline.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "game.h"
#include "grid/occurrences.h"
#include "grid/placement.h"
#include "input.h"
#include "puzzle/puzzleNumber.h"

namespace {

// UTF-8: the o with diaeresis is the two bytes C3 B6.
constexpr const char* GERMAN_PLACEMENT_MESSAGE =
    "konnte nicht alle W\xC3\xB6rter platzieren %d von %d \n";
constexpr const char* ENGLISH_PLACEMENT_MESSAGE =
    "Could only place %d of %d words. Possible solution is to choose a larger search field ...\n";
// Why a puzzle's words found no place, after the placement message (printf formats).
constexpr const char* TOO_MANY_LETTERS_MESSAGE =
    "The %s words need at least %llu squares however they cross, more than the grid's %llu: use "
    "fewer or shorter words%s\n";
constexpr const char* NO_LAYOUT_MESSAGE =
    "No layout of the %s words fits the grid's %llu squares (the search tried every one): use "
    "fewer or shorter words%s\n";
constexpr const char* NOT_FOUND_MESSAGE =
    "No layout of the %s words in the grid's %llu squares was found within the search's bound, "
    "which does not prove there is none: try another puzzle number (--puzzle %s)%s, or fewer "
    "words\n";
constexpr const char* OPEN_FAILURE_MESSAGE = "Could not open file %s for reading ...\n";
constexpr const char* PUZZLE_SKIPPED_MESSAGE =
    "Puzzle %u skipped: the words could not all be placed in it within the search's bound\n";
constexpr const char* PAST_THE_LAST_MESSAGE =
    "%u puzzles from puzzle %u go past the last puzzle number, %u\n";
constexpr const char* PUZZLE_KEPT_MESSAGE =
    "No new puzzle of these words could be placed; puzzle %u stays\n";
constexpr const char* UNCLEAN_FILL_MESSAGE =
    "%u squares of puzzle %u could not take a letter that spells none of the words to avoid\n";

// printf's text of `format` with its arguments, whatever its length.
template <typename... Values>
std::string formatted(const char* format, Values... values) {
    const int length = std::snprintf(nullptr, 0, format, values...);
    std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
    std::snprintf(text.data(), text.size() + 1, format, values...);
    return text;
}

// The word file as input.h opens it (a directory refused, a named pipe never waited for in
// open), with its status.
std::FILE* openWordFile(const char* path, struct stat* status) {
    std::FILE* file = ::openWordFile(path);
    if (file != nullptr && fstat(fileno(file), status) != 0) {
        std::fclose(file);
        file = nullptr;
    }
    return file;
}

// The fill squares of a built puzzle (isFill[row * side + column]): those outside the places of
// its words, as the answer key finds them.
std::vector<std::uint8_t> fillSquares(const Puzzle& puzzle, const PuzzleChoice& choice) {
    std::vector<std::uint8_t> isFill(std::size_t{choice.size} * choice.size, 1);
    for (const Occurrence& place : locatePlacedWords(puzzle.grid, choice.size, puzzle.words,
                                                     puzzle.wordCount, choice.level)) {
        for (const std::uint32_t square : place.squares) {
            isFill[square] = 0;
        }
    }
    return isFill;
}

}  // namespace

// ---- Messages ----------------------------------------------------------------------------

std::string openFailureMessage(const char* path) {
    return formatted(OPEN_FAILURE_MESSAGE, escapeControls(path).c_str());
}

std::string placementMessage(PlacementWording wording, const Puzzle& puzzle, std::uint32_t n) {
    const char* format =
        wording == PLACEMENT_ENGLISH ? ENGLISH_PLACEMENT_MESSAGE : GERMAN_PLACEMENT_MESSAGE;
    const std::string first =
        formatted(format, static_cast<int>(puzzle.placed), static_cast<int>(puzzle.wordCount));
    const std::uint64_t squares = std::uint64_t{n} * n;
    // The smallest side that has the squares the words need, when the game has one.
    std::uint32_t side = n + 1;
    while (side <= MAX_GRID_SIZE && std::uint64_t{side} * side < puzzle.squaresNeeded) {
        ++side;
    }
    const std::string larger =
        side <= MAX_GRID_SIZE ? ", or a larger grid (--size " + std::to_string(side) + ")" : "";
    const std::string count = std::to_string(puzzle.wordCount);
    switch (puzzle.verdict) {
    case PlacementVerdict::TOO_MANY_LETTERS:
        return first + formatted(TOO_MANY_LETTERS_MESSAGE, count.c_str(),
                                 static_cast<unsigned long long>(puzzle.squaresNeeded),
                                 static_cast<unsigned long long>(squares), larger.c_str());
    case PlacementVerdict::NO_LAYOUT:
        return first + formatted(NO_LAYOUT_MESSAGE, count.c_str(),
                                 static_cast<unsigned long long>(squares), larger.c_str());
    case PlacementVerdict::NOT_FOUND:
        return first + formatted(NOT_FOUND_MESSAGE, count.c_str(),
                                 static_cast<unsigned long long>(squares),
                                 std::to_string(puzzle.number == MAX_PUZZLE_NUMBER
                                                    ? 0
                                                    : puzzle.number + 1)
                                     .c_str(),
                                 larger.c_str());
    default:
        // A word longer than the side: the reader names it as the list shows it.
        return first + placementExplanation(puzzle.words, puzzle.wordCount, n, &puzzle.letters);
    }
}

// ---- The word bank -----------------------------------------------------------------------

int readWordSource(const char* path, const PuzzleChoice& choice, EmptyList emptyList,
                   WordSource* source, std::string* message) {
    message->clear();
    struct stat status {};
    std::FILE* file = openWordFile(path, &status);
    if (file == nullptr) {
        *message = openFailureMessage(path);
        return 0;
    }
    source->path = path;
    source->choice = choice;
    source->status = status;
    // With --pick the whole bank is read and each puzzle picks its words from it by its
    // number; without it the first MAX_WORDS are every puzzle's words.
    const std::uint32_t readLimit = choice.pick != 0 ? MAX_BANK_WORDS : MAX_WORDS;
    const WordFileReport report = readWordFile(file, source->bank, readLimit, &source->letters);
    std::fclose(file);
    source->count = report.count;
    if (report.status != READ_DONE) {
        *message = readFailureMessage(report, path);
        return 0;
    }
    if (report.count == 0 && emptyList == EMPTY_LIST_REFUSED) {
        *message = noWordsMessage(path);
        return 0;
    }
    source->builtIn = builtInAvoidWords();
    source->avoid = choice.isClean != 0 ? source->builtIn : AvoidWords{};
    if (choice.avoidPath != nullptr) {
        std::FILE* avoidFile = ::openWordFile(choice.avoidPath);
        if (avoidFile == nullptr) {
            *message = openFailureMessage(choice.avoidPath);
            return 0;
        }
        const int isAvoidRead =
            readAvoidWords(avoidFile, choice.avoidPath, &source->avoid, message);
        std::fclose(avoidFile);
        if (isAvoidRead == 0) {
            return 0;
        }
    }
    if (report.hasMoreWords != 0) {
        *message = moreWordsMessage(path, readLimit);
    }
    return 1;
}

// ---- One puzzle --------------------------------------------------------------------------

std::uint32_t puzzleNumberOf(const PuzzleChoice& choice, std::time_t now) {
    return choice.hasNumber != 0 ? choice.number : static_cast<std::uint32_t>(now);
}

int buildPuzzle(const WordSource& source, std::uint32_t number, Puzzle* puzzle) {
    const PuzzleChoice& choice = source.choice;
    puzzle->number = number;
    if (choice.pick != 0) {
        puzzle->wordCount = pickWords(source.bank, source.count, &source.letters, choice.pick,
                                      number, puzzle->words, &puzzle->letters);
    } else {
        puzzle->wordCount = source.count < MAX_WORDS ? source.count : MAX_WORDS;
        std::memcpy(puzzle->words, source.bank, sizeof puzzle->words);
        puzzle->letters = source.letters;
    }
    // A list of other letters than A-Z fills its grid with its own alphabet and characters.
    char fill[MAX_FILL_LETTERS + 1];
    setGlyphgridFill(fill, makeFillLetters(&puzzle->letters, puzzle->words, puzzle->wordCount,
                                           fill));
    seedGlyphgrid(number);
    // The words a clean fill keeps out, in this puzzle's letter codes, read at its level (a
    // grid built at level 1 for a level-3 puzzle is read in all eight directions all the same).
    const ForbiddenWords forbidden =
        forbiddenCodes(choice.isClean != 0 ? source.avoid : source.builtIn, puzzle->letters,
                       choice.level);
    setGlyphgridCleanFill(choice.isClean != 0 ? &forbidden : nullptr);
    // A list that fits is always placed; only a word longer than the side, or a list the search
    // cannot place within its bound, leaves words out.
    PlacementStats stats;
    puzzle->placed = buildGlyphgridWithin(puzzle->grid, choice.size, puzzle->words,
                                          puzzle->wordCount, SEARCH_STEP_LIMIT, &stats,
                                          choice.level);
    puzzle->verdict = stats.verdict;
    puzzle->squaresNeeded = stats.squaresNeeded;
    const std::uint32_t uncleanSquares = glyphgridUncleanSquares();
    setGlyphgridCleanFill(nullptr);
    puzzle->fillNote.clear();
    if (choice.isClean != 0) {
        if (uncleanSquares != 0) {
            puzzle->fillNote = formatted(UNCLEAN_FILL_MESSAGE, uncleanSquares, number);
        }
    } else {
        puzzle->fillNote = fillNoteOf(
            puzzleName(number, choice),
            forbiddenText(forbiddenInFill(puzzle->grid, choice.size,
                                          fillSquares(*puzzle, choice), forbidden),
                          puzzle->letters));
    }
    return puzzle->placed == puzzle->wordCount ? 1 : 0;
}

std::string fillNoteOf(const std::string& name, const std::string& spelled) {
    if (spelled.empty()) {
        return std::string();
    }
    return "The fill of " + name + " spells " + spelled +
           ": --clean makes a fill without such words.\n";
}

int buildPuzzleSet(const WordSource& source, std::uint32_t first, PlacementWording wording,
                   std::vector<Puzzle>* puzzles, std::string* message) {
    message->clear();
    const auto count = static_cast<std::uint32_t>(puzzles->size());
    if (count > 0 && count - 1 > MAX_PUZZLE_NUMBER - first) {
        *message = formatted(PAST_THE_LAST_MESSAGE, count, first, MAX_PUZZLE_NUMBER);
        return 0;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        Puzzle& puzzle = (*puzzles)[i];
        if (buildPuzzle(source, first + i, &puzzle) == 0) {
            *message = placementMessage(wording, puzzle, source.choice.size);
            return 0;
        }
    }
    return 1;
}

// ---- A puzzle's identity -----------------------------------------------------------------

std::string shellWord(const std::string& text) {
    constexpr const char* PLAIN = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
                                  "_-./+,:@%=";
    // NOTE: strspn stops at a 0 byte; a text holding one is quoted (a shell word cannot hold
    // it, and no file name does).
    if (!text.empty() && std::strspn(text.c_str(), PLAIN) == text.size()) {
        return text;
    }
    std::string word = "'";
    for (const char c : text) {
        word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return word + "'";
}

std::string replayCommand(const char* program, std::uint32_t number, const PuzzleChoice& choice,
                          const char* path) {
    // A file named like an option is named by its folder, so that it stays a file.
    const auto fileWord = [](const char* name) {
        return shellWord(name[0] == '-' ? std::string("./") + name : std::string(name));
    };
    const std::string avoid =
        choice.avoidPath != nullptr ? " --avoid " + fileWord(choice.avoidPath) : std::string();
    return std::string(program) + " " + puzzleArguments(number, choice) + avoid + " " +
           fileWord(path);
}

// ---- The next puzzle of a run ------------------------------------------------------------

PuzzleRun startPuzzleRun(std::uint32_t number, std::uint32_t startSecond) {
    PuzzleRun run;
    run.latest = number <= startSecond ? number : 0;
    return run;
}

PuzzleTry tryNextPuzzle(const WordSource& source, std::uint32_t playedNumber, std::uint32_t tried,
                        PuzzleRun* run, Puzzle* next, std::string* message) {
    // The current second, as a first start without --puzzle has it, or the second after the
    // latest number when the clock has not passed it yet: every game of a run is its own grid.
    const auto now = static_cast<std::uint32_t>(std::time(nullptr));
    const std::uint32_t candidate = now > run->latest ? now : run->latest + 1;
    run->latest = candidate;
    if (buildPuzzle(source, candidate, next) != 0) {
        message->clear();
        return TRY_BUILT;
    }
    *message = formatted(PUZZLE_SKIPPED_MESSAGE, candidate);
    if (tried + 1 < NEW_PUZZLE_TRIES) {
        return TRY_SKIPPED;
    }
    *message += formatted(PUZZLE_KEPT_MESSAGE, playedNumber);
    return TRY_KEPT;
}
