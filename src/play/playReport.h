// What the game tells a front end beside its window while it is played: where the grid is, the
// keyboard's cursor, the squares under the line being drawn, each word found and the win. The
// page mirrors the game with it for screen readers and draws a finger's line over the canvas;
// the rules stay the game's, the front end only shows what it is told.
#pragma once

#include <cstdint>

#include "play/playModel.h"

// Squares are given by their row-major index in the grid (row r, column c is r * side + c).
// Every call reports a change from the one before; a new game starts with nothing reported.
class PlayReport {
public:
    // The grid of side x side squares, each squareSize pixels, lies in the window's
    // width x height pixels with its top-left corner at (left, top). Called once a game, as
    // its first frame is drawn, before any other call of that game.
    virtual void gridShown(float left, float top, std::uint32_t squareSize, std::uint32_t side,
                           float width, float height) = 0;
    // The keyboard's cursor is on square `square` (the first arrow shows it).
    virtual void cursorMoved(std::uint32_t square) = 0;
    // The line being drawn, by the pointer or the keyboard, touches these `count` squares, in
    // the order the game reads them; count 0: no line is being drawn.
    virtual void lineChanged(const std::uint32_t* squares, std::uint32_t count) = 0;
    // The line being drawn ended: read (spelling no word, finding a word, or spelling only
    // words found before) or dropped unread (playModel.h). Called after the line's change to
    // no line, and before the word found.
    virtual void lineEnded(PlayLineEnd how) = 0;
    // Word `wordIndex` of the list is found (a word listed twice is found twice, once each);
    // `squares` are the `count` squares that turned found with it (none when the line lay on
    // found squares only).
    virtual void wordFound(std::uint32_t wordIndex, const std::uint32_t* squares,
                           std::uint32_t count) = 0;
    // The F1 box shows `text` (lines apart by '\n'), or (null) it closed.
    virtual void helpShown(const char* text) = 0;
    // Every word is found; the win message's box lies at (left, top), width x height pixels.
    virtual void gameWon(float left, float top, float width, float height) = 0;

protected:
    ~PlayReport() = default;
};

// Tells `report` what one applied move changed (playModel.h), in this order: the cursor, the
// line, how it ended, the word found and, when it was the last, the win, whose message box lies at
// (winLeft, winTop), winWidth x winHeight pixels.
void reportChange(PlayReport& report, const PlayChange& change, float winLeft, float winTop,
                  float winWidth, float winHeight);

// The report of the front end beside the window: null on the desktop, which has none; the
// browser build links the page's own definition.
PlayReport* frontEndReport();
