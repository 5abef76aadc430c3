// Tells a front end beside the window what each applied move changed.
#include "play/playReport.h"

#include "play/playModel.h"

// The tests are independent, not alternatives, because one move can set several: a release that
// finds the last word makes four calls, from lineChanged with count 0 to gameWon.
void reportChange(PlayReport& report, const PlayChange& change, float winLeft, float winTop,
                  float winWidth, float winHeight) {
    if (change.isCursorMoved != 0) {
        report.cursorMoved(change.cursor);
    }
    if (change.isLineChanged != 0) {
        report.lineChanged(change.line, change.lineCount);
    }
    if (change.lineEnd != LINE_NOT_ENDED) {
        report.lineEnded(change.lineEnd);
    }
    // Index 0 is a real word, so only -1 means none; unchecked, the cast would turn it into
    // 4294967295.
    if (change.foundWord >= 0) {
        report.wordFound(static_cast<std::uint32_t>(change.foundWord), change.found,
                         change.foundCount);
    }
    if (change.isWon != 0) {
        report.gameWon(winLeft, winTop, winWidth, winHeight);
    }
}
