// Hands each puzzle's words, as the reader stored them, and its grid to a front end that shows
// them beside the game window (the page links to the puzzle with them).
#pragma once

#include <cstdint>
#include <string>

#include "glyphgrid.h"
#include "puzzle/options.h"
#include "words/letters.h"

// Called by the entry once per puzzle, after the grid is built and before the game starts:
// words 0 to wordCount - 1 of `words` and the top-left n x n square of `grid`, whose letter
// codes above 127 `letters` holds, built at `level` (the answer key's places follow it) and
// shown in small letters when `isLowercase` is nonzero. The desktop has no such front end, so
// there it does nothing; the browser build links its own definition.
void exportPuzzle(const char grid[][GRID_CAPACITY], std::uint32_t n,
                  const char words[][MAX_WORD_LENGTH], std::uint32_t wordCount,
                  const LetterTable& letters, std::uint32_t level, int isLowercase);

// How a player gets this puzzle again, as lines of the game's F1 box (each ending in a line
// feed): on the desktop the commands that play it (`program`, "glyphgrid" or
// "glyphgrid-plain") and print it (replayCommand of puzzlePipeline.h: puzzle `number` of the
// word file `path` with `choice`'s level, size, pick and small letters); on the page, the
// page's own link to it.
std::string replayLines(const char* program, std::uint32_t number, const PuzzleChoice& choice,
                        const char* path);

// The line that names the puzzle on standard output when its window shows: on the desktop its
// name and the command that plays it again ("Puzzle 7 (level 2): glyphgrid --puzzle 7 --level
// 2 words.txt"); on the page its name alone, from which the page makes its link.
std::string announcedLine(const std::string& name, const std::string& command);

// The F1 box's line of the keys this front end has beside the game's own (a new puzzle, the
// end), ending in a line feed.
std::string frontEndKeys();

// The note that a puzzle's fill spells a word of the built-in lists, as this front end shows it
// (on standard error and in the F1 box): on the desktop `note` itself, which names --clean; on
// the page nothing, since the page has no such choice to offer yet.
std::string shownFillNote(const std::string& note);
