// Reads the command-line options that every program of the game takes alike (the puzzle number,
// the level, the grid's size and the words picked) and names a puzzle by them.
#pragma once

#include <cstdint>
#include <string>

#include "grid/directions.h"
#include "glyphgrid.h"
#include "words/wordPick.h"

constexpr std::uint32_t MIN_GRID_SIZE = 8;  // sides a puzzle may have, in squares
constexpr std::uint32_t MAX_GRID_SIZE = 30;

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
};

// How readPuzzleOption dealt with an argument.
enum OptionResult {
    OPTION_OTHER = 0,    // not one of its options; nothing changed
    OPTION_TAKEN = 1,    // an option and its value, read into the choice
    OPTION_REFUSED = 2,  // one of its options without a value or with a value it refuses
};

// The value of `option` ("--title") at argv[*i], given as "--title VALUE" or "--title=VALUE":
// 1 with *value set and *i moved to the value's argument, 0 when argv[*i] is another argument
// (also "--titles"), -1 when the option is the last argument and has no value.
int takeOptionValue(const char* option, int argc, char* const argv[], int* i, const char** value);

// Reads argv[*i] when it is "--puzzle N" (0 to 4294967295), "--level L" (MIN_LEVEL to MAX_LEVEL),
// "--size N" (MIN_GRID_SIZE to MAX_GRID_SIZE) or "--pick K" (1 to MAX_PICK), each also as
// "--name=value", or "--lowercase" (no value), into *choice,
// with *i moved to the option's last argument. A missing or refused value gives OPTION_REFUSED
// with `message` set to the line to show (ending in a newline) and *choice unchanged. Values
// are decimal digits only.
OptionResult readPuzzleOption(int argc, char* const argv[], int* i, PuzzleChoice* choice,
                              char (&message)[OPTION_MESSAGE_SIZE]);

// The puzzle's name for people: "Puzzle N", followed by " (level L, size S)" with only the
// parts that are not the default ("Puzzle 7 (size 15)"). `number` is the puzzle's number.
std::string puzzleName(std::uint32_t number, const PuzzleChoice& choice);

// The options that give this puzzle again: "--puzzle N", followed by " --level L" and
// " --size S" when they are not the default, " --pick K" when words are picked and
// " --lowercase" when it was given.
std::string puzzleArguments(std::uint32_t number, const PuzzleChoice& choice);
