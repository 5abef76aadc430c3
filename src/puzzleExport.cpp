// The desktop's puzzle export: no front end beside the window takes the words or the grid.
#include "puzzleExport.h"

void exportPuzzle(const char (*)[GRID_CAPACITY], std::uint32_t, const char (*)[MAX_WORD_LENGTH],
                  std::uint32_t, const LetterTable&) {}
