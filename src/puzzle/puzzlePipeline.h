// The way from a choice and a word file to a puzzle, the same for the game, the sheet and the
// page: the word bank read, each puzzle's words picked, its fill set and its grid built by its
// number, its identity (its name, the command that plays it again), the next puzzle of a run,
// and every message of that way.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "glyphgrid.h"
#include "grid/placement.h"
#include "puzzle/options.h"
#include "words/avoidLists.h"
#include "words/letters.h"
#include "words/wordPick.h"

// ---- Messages ----------------------------------------------------------------------------

// The two wordings of the placement message: the game's and the sheet's German one, and the
// English one of the entry module built with GLYPHGRID_ENGLISH_ENTRY.
enum PlacementWording { PLACEMENT_GERMAN, PLACEMENT_ENGLISH };

// "Could not open file PATH for reading ...\n", with `path` as given.
std::string openFailureMessage(const char* path);

// The placement message of a puzzle that could not be placed in a grid of side `n` ("konnte
// nicht alle Wörter platzieren 18 von 20 \n" or its English wording: the words placed, then
// the words read), followed by one line in English that says why, as the placement's verdict
// knows it: the words longer than the side; the squares the words need however they cross,
// beyond the grid's; every layout tried; or none found within the search's bound, which proves
// nothing (then another number, or a larger grid, may place them).
struct Puzzle;
std::string placementMessage(PlacementWording wording, const Puzzle& puzzle, std::uint32_t n);

// ---- The word bank -----------------------------------------------------------------------

// A word file read once for every puzzle of a run: up to MAX_BANK_WORDS words when the choice
// picks (--pick), else up to MAX_WORDS, each puzzle taking all of them. Large (about 110 KB):
// keep one in static storage or on the heap.
struct WordSource {
    const char* path = nullptr;  // the word file as given on the command line
    PuzzleChoice choice;         // level, size, pick and small letters of every puzzle
    WordBank bank;
    LetterTable letters;         // the text of the bank's letter codes above 127
    std::uint32_t count = 0;     // words read, rows 0 to count - 1 of `bank`
    struct stat status {};       // the word file's, as it was read (so that no output
                                 // replaces it)
    AvoidWords builtIn;          // the built-in lists' words (avoidLists.h)
    AvoidWords avoid;            // with --clean: those and --avoid's, which the fill keeps out
};

// Whether an empty list is refused (the sheet's: a page of random letters) or played (the
// game's: a grid of fill letters only, as its first version had it).
enum EmptyList { EMPTY_LIST_PLAYED, EMPTY_LIST_REFUSED };

// Reads the word file `path` for `choice` into *source. Gives 1 when it was read, 0 when not;
// `message` gets what to write to standard error either way (empty, the open failure, the
// reader's failure, an empty list's refusal, or, read, the note of words left unread). A folder
// counts as a file that could not be opened. With --avoid its file is read too, as a word file
// is (its failures refuse the source, naming that file).
int readWordSource(const char* path, const PuzzleChoice& choice, EmptyList emptyList,
                   WordSource* source, std::string* message);

// ---- One puzzle --------------------------------------------------------------------------

// The number `choice` plays: --puzzle's, else `now`, the current second, as the generator's
// own seeding would have it.
std::uint32_t puzzleNumberOf(const PuzzleChoice& choice, std::time_t now);

// One puzzle of a source: its words, their letters and its grid. Large (about 20 KB).
struct Puzzle {
    std::uint32_t number = 0;
    LetterGrid grid;
    WordList words;
    LetterTable letters;         // the text of the words' letter codes above 127
    std::uint32_t wordCount = 0;
    std::uint32_t placed = 0;    // words the build placed; wordCount when it is whole
    std::string fillNote;        // a line for standard error and the F1 box: without --clean,
                                 // the built-in lists' words the fill spells (fillNoteOf);
                                 // with it, squares no letter could keep clean; else empty
    PlacementVerdict verdict = PlacementVerdict::PLACED;  // why the build stopped
    std::uint64_t squaresNeeded = 0;  // the fewest squares the words take, when it counted them
};

// Builds puzzle `number` of `source` into *puzzle: its words (picked by the number with
// --pick), the fill of their letters, the generator seeded with the number, the grid placed
// at the source's size and level (with --clean a clean fill, cleanFill.h, of source.avoid's
// words). Gives 1 when every word was placed. The same source and
// number always give the same puzzle, in the game, the sheet and the page.
// NOTE: it runs the game's generator, whose state (rand, the fill) is the process's own: one
// build at a time, on any one thread, and no other use of rand while it runs.
int buildPuzzle(const WordSource& source, std::uint32_t number, Puzzle* puzzle);

// The note of a puzzle without --clean whose fill spells `spelled` (the built-in lists' words,
// as text): "The fill of Puzzle 7 spells HELL: --clean makes a fill without such words.\n";
// empty when `spelled` is.
std::string fillNoteOf(const std::string& name, const std::string& spelled);

// The puzzles numbered `first`, `first` + 1, ... of `source`, one for each of *puzzles (a
// class set: the sheet's --count). Gives 1 when every one was placed whole; else 0 with
// `message` set: the numbers past the last puzzle number, or the placement message (in
// `wording`) of the first puzzle that could not be placed.
int buildPuzzleSet(const WordSource& source, std::uint32_t first, PlacementWording wording,
                   std::vector<Puzzle>* puzzles, std::string* message);

// ---- A puzzle's identity -----------------------------------------------------------------

// `text` as one word of a POSIX shell: as it is when it holds only characters no shell treats
// specially, else in single quotes, each single quote written '\''. Every byte is kept as it
// is, a line feed or a byte above 127 too, so that the word names exactly `text`.
std::string shellWord(const std::string& text);

// The command that gives puzzle `number` of the word file `path` again: `program` ("glyphgrid",
// "glyphgrid-plain", "glyphgrid-sheet"), puzzleArguments, and the path as one shell word
// (a path that starts with '-' as "./PATH", so that it stays a file), with --avoid's file as
// " --avoid FILE" before it, quoted the same way.
// "glyphgrid --puzzle 7 --level 2 --pick 10 'my words.txt'"
std::string replayCommand(const char* program, std::uint32_t number, const PuzzleChoice& choice,
                          const char* path);

// ---- The next puzzle of a run ------------------------------------------------------------

// Puzzle numbers tried in turn for a new puzzle before the puzzle played is kept.
constexpr std::uint32_t NEW_PUZZLE_TRIES = 3;

// Where a run's numbers stand: the latest number the run took from the clock.
struct PuzzleRun {
    std::uint32_t latest = 0;
};

// The run of a game started on puzzle `number` at `startSecond`: a number given for a later
// second than the start is not one the clock gives, so it does not hold the next ones back.
PuzzleRun startPuzzleRun(std::uint32_t number, std::uint32_t startSecond);

// What one try for the next puzzle gave.
enum PuzzleTry {
    TRY_BUILT,    // *next is the new puzzle
    TRY_SKIPPED,  // the number could not be placed; try again
    TRY_KEPT,     // NEW_PUZZLE_TRIES numbers could not be placed: the puzzle played stays
};

// One try for the next puzzle after puzzle `playedNumber`: the current second, or the second
// after the run's latest number when the clock has not passed it, built into *next (never the
// puzzle played, which stays whole for the screen to draw while this runs). `tried` counts the
// tries made before this one for this new puzzle (0 for the first). `message` gets the line to
// show for a skipped number or a kept puzzle (empty when built). The result for each number
// depends on the number alone (counted steps, never the clock), so every number keeps its grid;
// under the NOTE of buildPuzzle it may run on a worker thread, one try at a time.
PuzzleTry tryNextPuzzle(const WordSource& source, std::uint32_t playedNumber, std::uint32_t tried,
                        PuzzleRun* run, Puzzle* next, std::string* message);
