// Tests of how the core turns pointer events into frames, through the recording device: each
// button change at its own position, a release missed while the window was hidden, and the
// game finding a word however fast the line is dragged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphicalGameTest.h"
#include "testing/testInterface.h"
#include "raylib.h"

namespace {

using platform::ScriptedFrame;
using platform::ScriptedPointerEvent;
using namespace screenTest;

// What the game sees of the left button and the pointer in one frame: "PD 10,20" for a press
// at (10, 20), "D" held, "R" released, "-" none.
std::string seenFrame() {
    // The three checks are independent, so a frame that folded two edges together would show both
    // letters. A press frame reads "PD" because the button already counts as down in it, and a
    // release frame reads "R" alone because it no longer does.
    std::string edges;
    if (IsMouseButtonPressed(MOUSE_BUTTON_LEFT)) {
        edges += 'P';
    }
    if (IsMouseButtonDown(MOUSE_BUTTON_LEFT)) {
        edges += 'D';
    }
    if (IsMouseButtonReleased(MOUSE_BUTTON_LEFT)) {
        edges += 'R';
    }
    const Vector2 mouse = GetMousePosition();
    // The casts drop fractions, so scripts compared through this text use whole coordinates.
    return (edges.empty() ? "-" : edges) + " " + std::to_string(static_cast<int>(mouse.x)) + "," +
           std::to_string(static_cast<int>(mouse.y));
}

// Gives one string per frame the loop runs. The script is installed before InitWindow, and the
// loop ends when the script does, so a case needs enough frames at its end for every queued edge
// to come out.
std::vector<std::string> framesSeen(std::vector<ScriptedFrame> script) {
    platform::useRecordingDevice(std::move(script));
    InitWindow(64, 48, "Pointer");
    SetTargetFPS(60);
    std::vector<std::string> frames;
    while (!WindowShouldClose()) {
        frames.push_back(seenFrame());
        BeginDrawing();
        ClearBackground(BLACK);
        EndDrawing();
    }
    CloseWindow();
    return frames;
}

// An event carries the button's state, not an edge: downAt is a press if the button was up before
// it and a move of the held pointer otherwise.
ScriptedPointerEvent downAt(float x, float y) { return {{x, y}, true}; }
ScriptedPointerEvent upAt(float x, float y) { return {{x, y}, false}; }

// A frame whose events came before it; the pointer then rests at the last event's place.
ScriptedFrame after(std::vector<ScriptedPointerEvent> events) {
    // The events must not be empty, as back() is read for the resting state, and that has to
    // happen before the vector is moved into the frame.
    ScriptedFrame frame;
    frame.mouse = events.back().mouse;
    frame.isLeftDown = events.back().isLeftDown;
    frame.pointerEvents = std::move(events);
    return frame;
}

// A frame with a state but no pointer events.
ScriptedFrame at(float x, float y, bool isLeftDown) {
    ScriptedFrame frame;
    frame.mouse = Vector2{x, y};
    frame.isLeftDown = isLeftDown;
    return frame;
}

// Like at(), but marks the window as shown again, so that the state given here counts even where
// it disagrees with the events before it.
ScriptedFrame shownAt(float x, float y, bool isLeftDown) {
    ScriptedFrame frame = at(x, y, isLeftDown);
    frame.isShown = true;
    return frame;
}

// `seen` holds one entry per frame of `script`, in the form seenFrame() writes.
struct EdgeCase {
    const char* name;
    std::vector<ScriptedFrame> script;
    std::vector<std::string> seen;
};

TEST(PlatformPointerEvents, EachEdgeAtItsOwnPosition) {
    // Moves between two edges merge into one held frame: presses and moves at x 10, 25 and 40 give
    // "PD 10,10" then "D 40,10", and 25 is never seen. A release away from the last place seen
    // gets a held frame there first: after a frame at 10, a move to 20 and a release at 30 give "D
    // 30,10", then "R 30,10".
    const EdgeCase cases[] = {
        {"slow drag, a frame per step",
         {at(10, 10, true), at(20, 10, true), at(30, 10, false), at(30, 10, false)},
         {"PD 10,10", "D 20,10", "R 30,10", "- 30,10"}},
        {"press, move and release inside one frame",
         {at(0, 0, false), after({downAt(10, 10), downAt(25, 10), downAt(40, 10), upAt(40, 10)}),
          at(40, 10, false), at(40, 10, false), at(40, 10, false)},
         {"- 0,0", "PD 10,10", "D 40,10", "R 40,10", "- 40,10"}},
        {"click inside one frame: no held frame",
         {after({downAt(5, 6), upAt(5, 6)}), at(5, 6, false), at(5, 6, false)},
         {"PD 5,6", "R 5,6", "- 5,6"}},
        {"press and a move inside one frame, held on",
         {after({downAt(5, 6), downAt(30, 6)}), at(30, 6, true), at(31, 6, true)},
         {"PD 5,6", "D 30,6", "D 31,6"}},
        {"move after the last held frame, then release",
         {at(10, 10, true), after({downAt(20, 10), upAt(30, 10)}), at(30, 10, false),
          at(30, 10, false)},
         {"PD 10,10", "D 30,10", "R 30,10", "- 30,10"}},
        {"two drags inside one frame",
         {after({downAt(1, 1), downAt(9, 1), upAt(9, 1), downAt(1, 5), downAt(9, 5), upAt(9, 5)}),
          at(9, 5, false), at(9, 5, false), at(9, 5, false), at(9, 5, false), at(9, 5, false),
          at(9, 5, false)},
         {"PD 1,1", "D 9,1", "R 9,5", "PD 1,5", "D 9,5", "R 9,5", "- 9,5"}},
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(framesSeen(c.script), c.seen);
    }
}

TEST(PlatformPointerEvents, ReleaseMissedWhileHiddenComesWhenShown) {
    // On being shown, a button found up ends the drag at the new position, while one found down
    // only continues a drag the window already had. A button pressed elsewhere gives neither a
    // press nor, later, a release.
    const EdgeCase cases[] = {
        // While hidden no event arrives, so the events still have the button held.
        {"released while hidden, shown again",
         {at(10, 10, true), at(20, 10, true), at(20, 10, true), shownAt(50, 40, false),
          at(50, 40, false), after({downAt(60, 40)}), at(60, 40, true)},
         {"PD 10,10", "D 20,10", "D 20,10", "R 50,40", "- 50,40", "PD 60,40", "D 60,40"}},
        {"still held when shown: the drag goes on",
         {at(10, 10, true), shownAt(20, 10, true), at(30, 10, true)},
         {"PD 10,10", "D 20,10", "D 30,10"}},
        {"held elsewhere as the pointer enters: no press",
         {at(0, 0, false), shownAt(20, 10, true), at(30, 10, false)},
         {"- 0,0", "- 20,10", "- 30,10"}},
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(framesSeen(c.script), c.seen);
    }
}

// CAT in row 3.
const Game CAT_GAME{gridOf({"", "", "", "..CAT"}), {"CAT"}};

TEST(PlatformPointerEvents, AQuickDragFindsWhatASlowOneFinds) {
    // The centres of the squares of C, A and T, in columns 2 to 4 of row 3.
    const Vector2 c = centre(3, 2);
    const Vector2 a = centre(3, 3);
    const Vector2 t = centre(3, 4);
    struct DragCase {
        const char* name;
        Script script;
    };
    // The idle frames after the quickest drag give its held frame and its release time to reach
    // the game. There the middle square gets no frame of its own, so the word has to be found from
    // the line's two ends.
    const DragCase cases[] = {
        {"slow", {idle(), held(c), held(a), held(t), up(t), idle()}},
        {"press and move in one frame",
         {idle(), after({downAt(c.x, c.y), downAt(a.x, a.y)}), held(t), up(t), idle()}},
        {"all inside one frame",
         {idle(), after({downAt(c.x, c.y), downAt(a.x, a.y), downAt(t.x, t.y), upAt(t.x, t.y)}),
          idle(), idle(), idle()}},
    };
    for (const DragCase& dragCase : cases) {
        SCOPED_TRACE(dragCase.name);
        runGame(CAT_GAME, dragCase.script);
        // The game has a single word, hence one flag.
        EXPECT_EQ(struckOf(lastFrame()), std::vector<bool>{true});
        // Compares the whole set, so a square marked beyond the word fails as well as one left
        // out.
        EXPECT_EQ(squaresMarked(lastFrame(), 'g'), (Squares{{3, 2}, {3, 3}, {3, 4}}));
    }
}

}  // namespace
