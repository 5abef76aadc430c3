// Reads the command-line options of every program of the game (the game, the plain game, the
// page's game and the sheet) from one table, and writes a puzzle's options back as arguments.
#pragma once

#include <cstdint>
#include <string>

#include "grid/directions.h"
#include "glyphgrid.h"
#include "words/wordPick.h"

constexpr std::uint32_t MIN_GRID_SIZE = 8;  // sides a puzzle may have, in squares
constexpr std::uint32_t MAX_GRID_SIZE = 30;
constexpr std::uint32_t MAX_SHEET_COUNT = 100;  // puzzles in one sheet

// Bytes of a refusal message, its 0 byte included; a longer value is cut in the message.
constexpr std::uint32_t OPTION_MESSAGE_SIZE = 256;

// What makes a puzzle beside its words. A default PuzzleChoice is the puzzle of the current
// second (hasNumber 0) at the default level and size.
struct PuzzleChoice {
    std::uint32_t number = 0;        // the generator's seed, when hasNumber is 1
    int hasNumber = 0;               // 1 when --puzzle gave the number
    std::uint32_t level = DEFAULT_LEVEL;
    std::uint32_t size = GRID_SIZE;  // squares along each side of the grid
    std::uint32_t pick = 0;          // words picked from a bank of up to MAX_BANK_WORDS by the
                                     // number (wordPick.h), or 0: the first MAX_WORDS as read
    int isLowercase = 0;             // 1 with --lowercase: letters shown small, the grid the same
    int isClean = 0;                 // 1 with --clean (or --avoid): a fill that spells no word
                                     // of the built-in lists (avoidLists.h) nor of avoidPath's
    const char* avoidPath = nullptr; // --avoid's word file, never empty; null without it
};

// The sheet's paper and key, as its options name them.
enum SheetPaper { SHEET_PAPER_A4 = 0, SHEET_PAPER_LETTER = 1 };
enum SheetKey { SHEET_KEY_ALL = 0, SHEET_KEY_PLACED = 1 };

// What the sheet takes beside the puzzle: how many puzzles and how they are printed.
struct SheetChoice {
    std::uint32_t count = 1;         // puzzles numbered N, N+1, ..., 1 to MAX_SHEET_COUNT
    std::uint32_t paper = SHEET_PAPER_A4;
    std::uint32_t key = SHEET_KEY_ALL;
    int hasNameLine = 1;             // 0 with --no-name-line
    int hasPlayLine = 1;             // 0 with --no-play-line: the pupil's page without the
                                     // "Play it on a screen" line (the key keeps it)
    int isKeyApart = 0;              // 1 with --keys-apart
    const char* title = nullptr;     // --title's text, never empty; null without it
    const char* output = nullptr;    // --output's file name, never empty; null without it
};

// Everything a command line chooses besides its word file.
struct ProgramChoice {
    PuzzleChoice puzzle;
    SheetChoice sheet;
};

// Which program reads the options: the game (and the plain and the page's game) takes the
// puzzle's options only; the sheet takes those and its own.
enum OptionProgram { PROGRAM_GAME = 1, PROGRAM_SHEET = 2 };

// How readOption dealt with an argument.
enum OptionResult {
    OPTION_OTHER = 0,    // not one of the program's options; nothing changed
    OPTION_TAKEN = 1,    // an option and its value, read into the choice
    OPTION_REFUSED = 2,  // one of its options without a value or with a value it refuses
};

// Reads argv[*i] when it is one of `program`'s options into *choice, with *i moved to the
// option's last argument. Options with a value are given as "--name VALUE" or "--name=VALUE"
// ("--names" is another argument): the game's --puzzle N (0 to 4294967295), --level L
// (MIN_LEVEL to MAX_LEVEL), --size N (MIN_GRID_SIZE to MAX_GRID_SIZE), --pick K (1 to MAX_PICK)
// and --lowercase (no value), --clean (no value) and --avoid FILE (not empty; also sets
// isClean); the sheet's also --count K (1 to MAX_SHEET_COUNT), --paper
// a4|letter (in any case), --key placed|all, --title TEXT and --output FILE (not empty),
// --no-name-line and --keys-apart. Numbers are decimal digits only. A missing or refused value
// gives OPTION_REFUSED with `message` set to the line to show (ending in a newline) and
// *choice unchanged.
OptionResult readOption(OptionProgram program, int argc, char* const argv[], int* i,
                        ProgramChoice* choice, char (&message)[OPTION_MESSAGE_SIZE]);

// The puzzle's name for people: "Puzzle N", followed by " (level L, size S)" with only the
// parts that are not the default ("Puzzle 7 (size 15)"), and ", clean" with --clean. `number` is the puzzle's number.
std::string puzzleName(std::uint32_t number, const PuzzleChoice& choice);

// The options that give this puzzle again: "--puzzle N", followed by " --level L" and
// " --size S" when they are not the default, " --pick K" when words are picked,
// " --lowercase" when it was given and " --clean" with --clean (--avoid's file, a path, is
// added by replayCommand, which quotes it).
std::string puzzleArguments(std::uint32_t number, const PuzzleChoice& choice);
