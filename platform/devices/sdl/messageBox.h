// Messages of a desktop start shown in a message box: when the program is started as the menu
// entry starts it, "--menu" its first argument, or with GLYPHGRID_MESSAGE_BOX=1 in the
// environment, what the program writes to standard error is kept, and passed on to the original standard error, until a window opens; if the
// program ends before any window opened and wrote something, the text is also shown in the
// desktop's message box before the process ends. The exit status is not changed.
#pragma once

namespace platform::messageBox {

// Ends the keeping once the game's window is open: what was kept goes on to standard error,
// which is the original one again from now on. Does nothing when nothing is kept.
void endCapture();

}  // namespace platform::messageBox
