// The desktop's front end report: no front end beside the window mirrors the game.
#include "play/playReport.h"

PlayReport* frontEndReport() { return nullptr; }
