// The desktop's puzzle export: no front end beside the window takes the words or the grid, and
// a player gets a puzzle again by the commands that play and print it.
#include "puzzle/puzzleExport.h"

#include "puzzle/puzzlePipeline.h"

void exportPuzzle(const char (*)[GRID_CAPACITY], std::uint32_t, const char (*)[MAX_WORD_LENGTH],
                  std::uint32_t, const LetterTable&, std::uint32_t, int) {}

std::string replayLines(const char* program, std::uint32_t number, const PuzzleChoice& choice,
                        const char* path) {
    return "Play it again:\n  " + replayCommand(program, number, choice, path) +
           "\nPrint it:\n  " + replayCommand("glyphgrid-sheet", number, choice, path) + "\n";
}

std::string announcedLine(const std::string& name, const std::string& command) {
    return name + ": " + command;
}

std::string frontEndKeys() {
    return "Ctrl+N: a new puzzle.    Escape: the end of the game.\n";
}

std::string shownFillNote(const std::string& note) {
    return note;
}
