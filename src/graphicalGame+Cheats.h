// The game screen: the window with the instruction banner, the letter grid and the words to
// find, the mouse line that finds them and the cheat mode.
#pragma once

#include <cstdint>
#include <string>

#include "glyphgrid.h"
#include "words/letters.h"

// How startGame ended.
constexpr int GAME_NO_WINDOW = 0;   // the window could not be opened; nothing was drawn
constexpr int GAME_CLOSED = 1;      // the player closed the window (or pressed Escape)
constexpr int GAME_NEW_PUZZLE = 2;  // the player asked for a new puzzle (Ctrl+N); the window stays open

// What a game shows and does beyond its grid and words, set by the entry from its options.
// A default GameOptions is the plain game.
class PlayReport;

// What a search for the next puzzle has come to since it was last asked.
enum SearchEvent : int {
    SEARCH_GOING = 0,    // still looking
    SEARCH_SKIPPED = 1,  // a number was skipped (its message); still looking
    SEARCH_BUILT = 2,    // the next puzzle is built: the game ends with GAME_NEW_PUZZLE
    SEARCH_KEPT = 3,     // no new puzzle (its message): the puzzle played stays, the search is over
};

// A search for the next puzzle that runs beside the game (on a thread of its own), so that the
// window keeps drawing while it looks: Ctrl+N starts it, the game goes on with a notice of the
// search and of each number skipped, and ends once the next puzzle is built.
class PuzzleSearch {
public:
    // Starts looking for the next puzzle; called again only after SEARCH_KEPT.
    virtual void start() = 0;
    // The next event of the search, one a call, oldest first; `message` gets its line (without
    // a line feed) for SEARCH_SKIPPED and SEARCH_KEPT, else is emptied.
    virtual SearchEvent poll(std::string* message) = 0;

protected:
    ~PuzzleSearch() = default;
};

struct GameOptions {
    const char* puzzleLine = nullptr;  // written to standard output once the window shows
    std::uint32_t level = 1;  // 1: lines read in index order; 2 and 3: along the line, from
                              // either end, and the keyboard's line runs diagonally too
    // The text of the words' and grid's letter codes above 127 (letters.h); without a table
    // such a code is drawn as the byte it is.
    const LetterTable* letters = nullptr;
    int isLowercase = 0;  // 1: the grid's and the list's letters drawn small; finding is the same
    // The text of the box that F1 shows over the grid (lines apart by '\n', wrapped to the box);
    // without it F1 does nothing.
    const char* helpText = nullptr;
    PlayReport* report = nullptr;  // told of every change of play (playReport.h), when not null
    // Looks for the next puzzle while the window goes on; without it Ctrl+N ends the game at once
    // with GAME_NEW_PUZZLE.
    PuzzleSearch* search = nullptr;
};

// Shows the top-left n x n square of `grid` and words 0 to wordCount - 1 of `words` in a
// window `windowSize` pixels wide and runs the game until the player closes the window or asks
// for a new puzzle. The window opens unless a game before left it open for this one; a found
// word or the cheat mode of an earlier game does not carry over. Once the window shows,
// `options.puzzleLine` (when not null) is written to standard output as a line of its own.
// Returns GAME_NO_WINDOW, GAME_CLOSED or GAME_NEW_PUZZLE. Both arrays are only read; n is at
// most GRID_CAPACITY.
int startGame(const char grid[][GRID_CAPACITY], std::uint32_t n,
              const char words[][MAX_WORD_LENGTH], std::uint32_t wordCount,
              std::uint32_t windowSize, const GameOptions& options = {});
