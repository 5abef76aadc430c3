// The desktop's front end: no front end beside the window mirrors the game, and the search for
// the next puzzle runs on a thread of its own.
#include "play/nextPuzzleSearch.h"
#include "play/playReport.h"

PlayReport* frontEndReport() { return nullptr; }

int hasSearchThread() { return 1; }
