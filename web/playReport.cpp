// The page's play report, each change handed to the page's playReported(kind, values...) when
// the page gave the module one (glyphgrid-mirror.js shows it to screen readers and fingers),
// and its want of threads.
#include "play/nextPuzzleSearch.h"
#include "play/playReport.h"

#include <emscripten.h>

namespace {

// The callback is looked up again on each call, so the page can set it late; until it does, a
// report is dropped without an error.
EM_JS(void, reportGridToPage, (double left, double top, int squareSize, int side, double width,
                               double height), {
    if (typeof Module['playReported'] === 'function') {
        Module['playReported']('grid', left, top, squareSize, side, width, height);
    }
});

EM_JS(void, reportToPage, (const char* kind, int value), {
    if (typeof Module['playReported'] === 'function') {
        Module['playReported'](UTF8ToString(kind), value);
    }
});

// The pointer arrives as a byte address, and >> 2 turns it into an index of 32-bit elements:
// address 4096 with count 3 reads elements 1024 to 1026. Array.from copies them, because subarray
// is only a view of the module's memory and would change with later writes there.
EM_JS(void, reportLineToPage, (const std::uint32_t* squares, int count), {
    if (typeof Module['playReported'] === 'function') {
        Module['playReported']('line', Array.from(HEAPU32.subarray(squares >> 2,
                                                                   (squares >> 2) + count)));
    }
});

EM_JS(void, reportLineEndToPage, (const char* how), {
    if (typeof Module['playReported'] === 'function') {
        Module['playReported']('lineEnded', UTF8ToString(how));
    }
});

// A null pointer is passed on as JavaScript null, since UTF8ToString would make it an empty string
// and the page could not tell no text from empty text.
EM_JS(void, reportHelpToPage, (const char* text), {
    if (typeof Module['playReported'] === 'function') {
        Module['playReported']('help', text ? UTF8ToString(text) : null);
    }
});

EM_JS(void, reportFoundToPage, (int wordIndex, const std::uint32_t* squares, int count), {
    if (typeof Module['playReported'] === 'function') {
        Module['playReported']('found', wordIndex,
                               Array.from(HEAPU32.subarray(squares >> 2, (squares >> 2) + count)));
    }
});

EM_JS(void, reportWinToPage, (double left, double top, double width, double height), {
    if (typeof Module['playReported'] === 'function') {
        Module['playReported']('won', left, top, width, height);
    }
});

class PageReport final : public PlayReport {
public:
    void gridShown(float left, float top, std::uint32_t squareSize, std::uint32_t side,
                   float width, float height) override {
        reportGridToPage(left, top, static_cast<int>(squareSize), static_cast<int>(side), width,
                         height);
    }
    // The cast keeps the bits, so a square of 0xFFFFFFFF reaches the page as -1.
    void cursorMoved(std::uint32_t square) override {
        reportToPage("cursor", static_cast<int>(square));
    }
    void lineChanged(const std::uint32_t* squares, std::uint32_t count) override {
        reportLineToPage(squares, static_cast<int>(count));
    }
    void lineEnded(PlayLineEnd how) override {
        // The enum value is the index, so this order must follow PlayLineEnd: a value of 2 sends
        // "found". A new enumerator needs its entry here, or the lookup reads past the table. The
        // page receives these exact words.
        static const char* const kinds[] = {"", "no word", "found", "found before", "dropped"};
        reportLineEndToPage(kinds[how]);
    }
    void wordFound(std::uint32_t wordIndex, const std::uint32_t* squares,
                   std::uint32_t count) override {
        reportFoundToPage(static_cast<int>(wordIndex), squares, static_cast<int>(count));
    }
    void helpShown(const char* text) override { reportHelpToPage(text); }
    void gameWon(float left, float top, float width, float height) override {
        reportWinToPage(left, top, width, height);
    }
};

}  // namespace

PlayReport* frontEndReport() {
    // Built on the first call and kept until the program ends; callers share this one object and
    // must not delete it.
    static PageReport report;
    return &report;
}

// NOTE: The page's build has no threads: a search for the next puzzle runs as the window waits.
int hasSearchThread() { return 0; }
