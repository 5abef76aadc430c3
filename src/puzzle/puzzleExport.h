// Hands each puzzle's words, as the reader stored them, and its grid to a front end that shows
// them beside the game window (the page links to the puzzle with them).
#pragma once

#include <cstdint>
#include <string>

#include "glyphgrid.h"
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
// "glyphgrid-plain") and print it, `arguments` being the puzzle's options ("--puzzle 7
// --level 2") and `path` the word file as given, quoted for a shell when it needs to be; on
// the page, the page's own link to it.
std::string replayLines(const char* program, const std::string& arguments, const char* path);
