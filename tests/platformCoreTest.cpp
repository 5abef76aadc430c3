// Tests of the platform core through the recording device: window life, button edges, the
// character queue, the close request, collision and frame pacing.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "core/device.h"
#include "core/input.h"
#include "core/pacing.h"
#include "testing/testInterface.h"
#include "raylib.h"

namespace {

using platform::ScriptedFrame;

// What the game saw in one frame.
struct SeenFrame {
    std::string leftButton;  // "P" pressed, "D" down, "R" released, in that order; "-" for none
    Vector2 mouse{0.0f, 0.0f};
    std::vector<int> characters;
};

// The three questions are asked apart, so one frame can give more than one letter: the frame of a
// press is "PD" because the button also counts as down then, a later held frame is "D", and the
// frame of a release is "R" alone.
std::string buttonEdges(int button) {
    std::string edges;
    if (IsMouseButtonPressed(button)) {
        edges += 'P';
    }
    if (IsMouseButtonDown(button)) {
        edges += 'D';
    }
    if (IsMouseButtonReleased(button)) {
        edges += 'R';
    }
    // The "-" keeps quiet frames visible in the expected lists, so a case can tell a frame without
    // change from a frame that did not run.
    return edges.empty() ? "-" : edges;
}

// Reading the characters takes them off the queue, so this must run once per frame; a second call
// in the same frame would give the same button and mouse but no characters.
SeenFrame seeFrame() {
    SeenFrame seen;
    seen.leftButton = buttonEdges(MOUSE_BUTTON_LEFT);
    seen.mouse = GetMousePosition();
    // A zero from GetCharPressed means that the queue is empty, so it ends the loop and is not
    // stored.
    for (int c = GetCharPressed(); c != 0; c = GetCharPressed()) {
        seen.characters.push_back(c);
    }
    return seen;
}

// Runs a game loop over `script` the way the game does and gives what each frame saw.
std::vector<SeenFrame> runLoop(std::vector<ScriptedFrame> script) {
    // The device and its script must be in place before InitWindow, which opens the window on
    // them. The first scripted frame is already the input when the loop starts.
    platform::useRecordingDevice(std::move(script));
    InitWindow(64, 48, "Loop");
    SetTargetFPS(60);
    std::vector<SeenFrame> frames;
    // The close check comes before the frame is looked at, so a frame that carries a close request
    // is not in the result.
    while (!WindowShouldClose()) {
        // Input is read before EndDrawing because EndDrawing moves on to the next scripted frame.
        // Read after it, the results would be shifted by one frame and the first would be lost.
        frames.push_back(seeFrame());
        BeginDrawing();
        ClearBackground(BLACK);
        EndDrawing();
    }
    // The recorded window, frame count and idle waits can still be read after the close, and
    // callers rely on that.
    CloseWindow();
    return frames;
}

// Gives one scripted frame per entry and leaves the other fields at their defaults. {true, false}
// becomes two frames, the button down in the first and up in the second.
std::vector<ScriptedFrame> leftButtonScript(const std::vector<bool>& isDown) {
    std::vector<ScriptedFrame> script;
    for (const bool down : isDown) {
        ScriptedFrame frame;
        frame.isLeftDown = down;
        script.push_back(frame);
    }
    return script;
}

// Reduces the frames to their button letters, so that a failed comparison prints the whole
// sequence.
std::vector<std::string> leftEdges(const std::vector<SeenFrame>& frames) {
    std::vector<std::string> edges;
    for (const SeenFrame& frame : frames) {
        edges.push_back(frame.leftButton);
    }
    return edges;
}

// ---- Window -------------------------------------------------------------------------------

TEST(PlatformOpenClose, RecordsTitleSizeRateAndClose) {
    platform::useRecordingDevice({ScriptedFrame{}});
    InitWindow(800, 947, "Glyphgrid");
    SetTargetFPS(60);
    EXPECT_TRUE(IsWindowReady());
    // The script has one frame and no EndDrawing has used it up, so the window must still want to
    // run.
    EXPECT_FALSE(WindowShouldClose());
    CloseWindow();
    // Taken after CloseWindow on purpose: the record has to outlive the window it describes.
    const platform::RecordedWindow& window = platform::recordedWindow();
    EXPECT_EQ(window.title, "Glyphgrid");
    EXPECT_EQ(window.width, 800);
    EXPECT_EQ(window.height, 947);
    EXPECT_EQ(window.targetFps, 60);
    EXPECT_TRUE(window.wasOpened);
    EXPECT_TRUE(window.wasClosed);
    EXPECT_FALSE(IsWindowReady());
    // Once closed, the window asks to close even though the script still had its frame. A loop
    // that checks this cannot go on without a window.
    EXPECT_TRUE(WindowShouldClose());
}

TEST(PlatformOpenClose, FailedOpenIsNotReadyAndShouldCloseAtOnce) {
    // The false makes the open fail. Two frames are scripted so that the close request below can't
    // come from a script that has run out.
    platform::useRecordingDevice({ScriptedFrame{}, ScriptedFrame{}}, false);
    InitWindow(800, 947, "Glyphgrid");
    EXPECT_FALSE(IsWindowReady());
    EXPECT_TRUE(WindowShouldClose());
    // Drawing and input without a window do nothing.
    BeginDrawing();
    DrawRectangle(0, 0, 10, 10, WHITE);
    EndDrawing();
    CloseWindow();
    EXPECT_FALSE(platform::recordedWindow().wasOpened);
    // CloseWindow is recorded even though nothing was opened, so game code may call it on every
    // path, after a failed InitWindow too.
    EXPECT_TRUE(platform::recordedWindow().wasClosed);
    EXPECT_TRUE(platform::recordedDrawCalls().empty());
    // EndDrawing without a window does not count as a frame, and the rectangle above leaves no
    // entry in the log.
    EXPECT_EQ(platform::recordedFrameCount(), 0);
}

TEST(PlatformOpenClose, SizesThatCannotBeAWindowFail) {
    // Zero and negative values are tried on each side alone, with the other side valid, so neither
    // check can hide behind the other. The last pair is positive but too wide.
    const int sizes[][2] = {{0, 10}, {10, 0}, {-5, 10}, {10, -1}, {100000, 10}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size[0]) + " x " + std::to_string(size[1]));
        // A new device for each size keeps the result of one failed open from leaking into the
        // next.
        platform::useRecordingDevice({ScriptedFrame{}});
        InitWindow(size[0], size[1], "Bad");
        EXPECT_FALSE(IsWindowReady());
        EXPECT_TRUE(WindowShouldClose());
        CloseWindow();
    }
}

TEST(PlatformOpenClose, NoWindowOpenMeansShouldClose) {
    // No InitWindow is called here, so both answers come from the state that a new device starts
    // with.
    platform::useRecordingDevice({});
    EXPECT_FALSE(IsWindowReady());
    EXPECT_TRUE(WindowShouldClose());
}

// ---- Close request ------------------------------------------------------------------------

TEST(PlatformClose, AScriptOfNFramesRunsNFrames) {
    // With 0 frames the loop body must not run at all, and runLoop gives an empty list.
    for (const int count : {0, 1, 5}) {
        SCOPED_TRACE(count);
        EXPECT_EQ(runLoop(std::vector<ScriptedFrame>(static_cast<std::size_t>(count))).size(),
                  static_cast<std::size_t>(count));
        // The frame count comes from the device and the size above from the loop, so this catches
        // a frame that one of them saw and the other did not.
        EXPECT_EQ(platform::recordedFrameCount(), count);
    }
}

TEST(PlatformClose, ACloseRequestEndsTheLoopBeforeItsFrame) {
    // Frames 0 and 1 run; the request of frame 2 is seen by the check ahead of it, so 2 of the 5
    // frames are left.
    std::vector<ScriptedFrame> script(5);
    script[2].isCloseRequested = true;
    EXPECT_EQ(runLoop(script).size(), 2u);
}

TEST(PlatformClose, TheCloseRequestStaysUntilTheWindowCloses) {
    // The third frame is needed: it carries no request, so the last check passes because the
    // request was kept and not because the script had ended.
    std::vector<ScriptedFrame> script(3);
    script[1].isCloseRequested = true;
    platform::useRecordingDevice(script);
    InitWindow(10, 10, "Close");
    // EndDrawing alone is enough to step to the next scripted frame. This one brings in frame 1
    // and its request.
    EndDrawing();
    EXPECT_TRUE(WindowShouldClose());
    EndDrawing();  // a frame the game should not have run: the request does not go away
    EXPECT_TRUE(WindowShouldClose());
    CloseWindow();
}

// ---- Mouse --------------------------------------------------------------------------------

struct EdgeCase {
    const char* name;
    // The button state of each frame; `edges` must have the same number of entries, one per frame
    // of the loop.
    std::vector<bool> isDown;
    std::vector<std::string> edges;
};

TEST(PlatformMouse, ButtonEdgesFollowTheScript) {
    // A press is reported in the first frame that finds the button down, even when no earlier
    // frame saw it up, and a button held to the end gets no release of its own. In the third case
    // {true, false} gives "PD" and then "R".
    const EdgeCase cases[] = {
        {"never pressed", {false, false}, {"-", "-"}},
        {"press, hold, release", {false, true, true, true, false, false}, {"-", "PD", "D", "D", "R", "-"}},
        {"down from the first frame", {true, false}, {"PD", "R"}},
        {"one-frame click", {true, false, true, false}, {"PD", "R", "PD", "R"}},
        {"held to the end", {false, true, true}, {"-", "PD", "D"}},
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(leftEdges(runLoop(leftButtonScript(c.isDown))), c.edges);
    }
}

TEST(PlatformMouse, APressAndReleaseBetweenTwoFramesGivePressedThenReleased) {
    // The script keeps the button up throughout, so the press and release seen below come from the
    // fed click. Six frames leave one to spare after the five EndDrawing calls.
    platform::useRecordingDevice(std::vector<ScriptedFrame>(6));
    InitWindow(10, 10, "Click");
    std::vector<std::string> edges;
    for (int frame = 0; frame < 5; ++frame) {
        edges.push_back(buttonEdges(MOUSE_BUTTON_LEFT));
        EndDrawing();
        if (frame == 0) {
            // Both arrive before the next sampling, as a quick click does.
            platform::feedMouseButton(MOUSE_BUTTON_LEFT, true);
            // If both changes were applied at one sampling, the button would be up before and
            // after and the click would be lost. The release therefore waits a frame: "PD" in
            // frame 2, "R" in frame 3.
            platform::feedMouseButton(MOUSE_BUTTON_LEFT, false);
        }
    }
    CloseWindow();
    // Frame 1 was sampled at the end of frame 0, before the click was fed.
    EXPECT_EQ(edges, (std::vector<std::string>{"-", "-", "PD", "R", "-"}));
}

TEST(PlatformMouse, ManyClicksBetweenTwoFramesKeepTheButtonConsistent) {
    // The script holds the button throughout; fifty quick releases and presses arrive at once.
    platform::useRecordingDevice(leftButtonScript(std::vector<bool>(100, true)));
    InitWindow(10, 10, "Clicks");
    for (int i = 0; i < 50; ++i) {
        // The release comes first because the scripted button is already down. A press first would
        // repeat the current state and be no change.
        platform::feedMouseButton(MOUSE_BUTTON_LEFT, false);
        platform::feedMouseButton(MOUSE_BUTTON_LEFT, true);
    }
    int presses = 0;
    int releases = 0;
    for (int frame = 0; frame < 40; ++frame) {
        // Stepping before reading leaves out the press of the first scripted frame. The count then
        // starts and ends with the button held, which is why presses and releases must be equal.
        EndDrawing();
        presses += IsMouseButtonPressed(MOUSE_BUTTON_LEFT) ? 1 : 0;
        releases += IsMouseButtonReleased(MOUSE_BUTTON_LEFT) ? 1 : 0;
    }
    // Edges are kept up to a bound and come out alternating; the button ends held, as it is.
    EXPECT_EQ(presses, releases);
    // A lower bound, since some of the fifty clicks may be dropped. It makes sure that a burst is
    // not reduced to its last state alone.
    EXPECT_GE(presses, 7);
    EXPECT_TRUE(IsMouseButtonDown(MOUSE_BUTTON_LEFT));
    CloseWindow();
}

TEST(PlatformMouse, OtherButtonsAndOutOfRangeButtonsAreNeverDown) {
    // The left button is held so that the false answers below are about the button asked for. The
    // check at the end proves that the device did have a button down.
    platform::useRecordingDevice(leftButtonScript({true, true}));
    InitWindow(10, 10, "Buttons");
    // The braces turn the raylib enumerators into int, because a list in a range-for must have one
    // type. The numbers after them must give false and must not read outside the button state.
    for (const int button : {int{MOUSE_BUTTON_RIGHT}, int{MOUSE_BUTTON_MIDDLE}, -1, 3, 1000}) {
        SCOPED_TRACE(button);
        EXPECT_FALSE(IsMouseButtonPressed(button));
        EXPECT_FALSE(IsMouseButtonDown(button));
        EXPECT_FALSE(IsMouseButtonReleased(button));
    }
    EXPECT_TRUE(IsMouseButtonDown(MOUSE_BUTTON_LEFT));
    CloseWindow();
}

// The second position lies outside the 64 x 48 window of runLoop, at a negative x and a y of 900,
// so positions must come through without being clamped or rounded. The values have exact float
// forms, which allows comparing with ==.
TEST(PlatformMouse, PositionIsTheScriptedOneOfEachFrame) {
    std::vector<ScriptedFrame> script(2);
    script[0].mouse = Vector2{12.5f, 7.0f};
    script[1].mouse = Vector2{-3.0f, 900.0f};
    const std::vector<SeenFrame> frames = runLoop(script);
    // ASSERT rather than EXPECT, because the lines below index both frames and would read past the
    // end of a shorter list.
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].mouse.x, 12.5f);
    EXPECT_EQ(frames[0].mouse.y, 7.0f);
    EXPECT_EQ(frames[1].mouse.x, -3.0f);
    EXPECT_EQ(frames[1].mouse.y, 900.0f);
}

// ---- Characters ---------------------------------------------------------------------------

TEST(PlatformCharacters, QueueHandsOutEachFramesCharactersInOrder) {
    std::vector<ScriptedFrame> script(3);
    script[0].typed = {'z', 'e', 'q', 'a'};
    // Code points above one byte and above 16 bits, so a queue that narrowed its values would
    // change them. Frame 1 types nothing, which shows that characters of frame 0 are not handed
    // out again.
    script[2].typed = {0x141, 'x', 0x1F600};
    const std::vector<SeenFrame> frames = runLoop(script);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].characters, (std::vector<int>{'z', 'e', 'q', 'a'}));
    EXPECT_TRUE(frames[1].characters.empty());
    EXPECT_EQ(frames[2].characters, (std::vector<int>{0x141, 'x', 0x1F600}));
}

TEST(PlatformCharacters, UnreadCharactersGoWithTheirFrame) {
    std::vector<ScriptedFrame> script(2);
    script[0].typed = {'a', 'b'};
    platform::useRecordingDevice(script);
    InitWindow(10, 10, "Unread");
    // Only 'a' is read. EndDrawing drops the 'b' left behind, so the next frame starts with an
    // empty queue and gives 0.
    EXPECT_EQ(GetCharPressed(), 'a');
    EndDrawing();
    EXPECT_EQ(GetCharPressed(), 0);
    CloseWindow();
}

TEST(PlatformCharacters, AFrameHoldsAtLeastSixteenAndDropsBeyondItsCapacity) {
    std::vector<ScriptedFrame> script(1);
    // Ten characters more than fit. The letters run through the alphabet and start again, 26
    // giving 'a', so that a shift by a few places shows up in the comparison.
    for (int i = 0; i < platform::CHARACTERS_PER_FRAME + 10; ++i) {
        script[0].typed.push_back('a' + i % 26);
    }
    const std::vector<SeenFrame> frames = runLoop(script);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_GE(platform::CHARACTERS_PER_FRAME, 16);
    ASSERT_EQ(frames[0].characters.size(), static_cast<std::size_t>(platform::CHARACTERS_PER_FRAME));
    // The characters kept are the first ones in typing order; those beyond the capacity are
    // dropped from the end.
    for (int i = 0; i < platform::CHARACTERS_PER_FRAME; ++i) {
        EXPECT_EQ(frames[0].characters[static_cast<std::size_t>(i)], 'a' + i % 26);
    }
}

// ---- Input order -----------------------------------------------------------------------

// What the game saw change in one frame, in the order below: "Enter" and "Right" pressed,
// "Right+" repeated, "L@x,y" and "R@x,y" a left or right press and the pointer then, "l" and
// "r" their releases; "-" for nothing.
std::string changesSeen() {
    std::string seen;
    // Puts a space before every change but the first, so two changes in one frame read as "Enter
    // r".
    auto add = [&seen](const std::string& change) { seen += (seen.empty() ? "" : " ") + change; };
    const Vector2 mouse = GetMousePosition();
    // NOTE: Built by appending: GCC 12 at -O3 takes the chain of + for overlapping copies
    // (-Wrestrict), which fails the Release build.
    std::string at = "@";
    // The position is cut to whole numbers, so events fed to these tests should use whole
    // coordinates.
    at.append(std::to_string(static_cast<int>(mouse.x))).append(",");
    at.append(std::to_string(static_cast<int>(mouse.y)));
    // The order of these checks is fixed and says nothing about which change came first within a
    // frame. Arrival order shows in which frame a change lands.
    if (IsKeyPressed(KEY_ENTER)) add("Enter");
    if (IsKeyPressed(KEY_RIGHT)) add("Right");
    if (IsKeyPressedRepeat(KEY_RIGHT)) add("Right+");
    if (IsMouseButtonPressed(MOUSE_BUTTON_LEFT)) add("L" + at);
    if (IsMouseButtonPressed(MOUSE_BUTTON_RIGHT)) add("R" + at);
    if (IsMouseButtonReleased(MOUSE_BUTTON_LEFT)) add("l");
    if (IsMouseButtonReleased(MOUSE_BUTTON_RIGHT)) add("r");
    return seen.empty() ? "-" : seen;
}

// Feeds `events` between the first two frames, as a device does that reads them all at once,
// and gives what each later frame saw. The script's frames feed the left button up with the
// pointer at (0, 0), so a left press fed here is released by the next frame's script.
std::vector<std::string> framesAfter(const std::vector<platform::InputEvent>& events,
                                     int frames) {
    // One frame more than is reported: the first is current while the events are fed, and each
    // EndDrawing after that brings in one that is looked at.
    platform::useRecordingDevice(std::vector<ScriptedFrame>(static_cast<std::size_t>(frames + 1)));
    InitWindow(64, 48, "Order");
    // The events go in after InitWindow and before any EndDrawing, so all of them wait together
    // for the same sampling.
    for (const platform::InputEvent& event : events) {
        platform::feedInput(event);
    }
    std::vector<std::string> seen;
    for (int frame = 0; frame < frames; ++frame) {
        // Stepping comes before looking, so the first entry is the first frame that could know of
        // the events.
        EndDrawing();
        seen.push_back(changesSeen());
    }
    CloseWindow();
    return seen;
}

// Builds a key change from its kind and key code; the remaining fields keep their defaults, so it
// carries no position of its own.
platform::InputEvent key(int raylibKey, bool isDown) {
    return {isDown ? platform::InputKind::KeyDown : platform::InputKind::KeyUp, raylibKey};
}
platform::InputEvent button(int raylibButton, bool isDown) {
    return {isDown ? platform::InputKind::ButtonDown : platform::InputKind::ButtonUp,
            raylibButton};
}
// The 0 and false only fill the fields that stand before the position.
platform::InputEvent pointer(float x, float y) {
    return {platform::InputKind::Position, 0, false, Vector2{x, y}};
}

TEST(PlatformInputOrder, ChangesBetweenTwoFramesAreSeenInTheirOrder) {
    struct Case {
        const char* name;
        std::vector<platform::InputEvent> events;
        std::vector<std::string> seen;
    };
    using platform::InputKind;
    // In the two-button case the move to (30, 9) must wait together with the left press. Applied
    // at once, it would make the right press read "R@30,9" instead of "R@5,6". A press starts a
    // new frame when another press is ahead of it, while a release may share a frame with the next
    // press, as in "Enter r". The closing "-" shows that nothing is left in the queue.
    const Case cases[] = {
        {"Enter, then Right",
         {key(KEY_ENTER, true), key(KEY_ENTER, false), key(KEY_RIGHT, true), key(KEY_RIGHT, false)},
         {"Enter", "Right", "-"}},
        {"Right, then Enter",
         {key(KEY_RIGHT, true), key(KEY_RIGHT, false), key(KEY_ENTER, true), key(KEY_ENTER, false)},
         {"Right", "Enter", "-"}},
        {"Enter, then a press",
         {key(KEY_ENTER, true), button(MOUSE_BUTTON_LEFT, true)}, {"Enter", "L@0,0", "l", "-"}},
        {"a press, then Enter",
         {button(MOUSE_BUTTON_LEFT, true), key(KEY_ENTER, true)}, {"L@0,0", "Enter", "l", "-"}},
        {"presses of two buttons, each where it was",
         {pointer(5, 6), button(MOUSE_BUTTON_RIGHT, true), pointer(30, 9),
          button(MOUSE_BUTTON_LEFT, true)},
         {"R@5,6", "L@30,9", "l", "-"}},
        {"a release goes with the press after it",
         {pointer(5, 6), button(MOUSE_BUTTON_RIGHT, true), button(MOUSE_BUTTON_RIGHT, false),
          key(KEY_ENTER, true)},
         {"R@5,6", "Enter r", "-"}},
        {"a repeat waits behind the press of another key",
         {key(KEY_RIGHT, true), key(KEY_ENTER, true), {InputKind::KeyRepeat, KEY_RIGHT}},
         {"Right", "Enter", "Right+", "-"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The length of the expected list sets how many frames run, so a case that should end
        // quietly needs its own "-" entry.
        EXPECT_EQ(framesAfter(c.events, static_cast<int>(c.seen.size())), c.seen);
    }
}

// Beyond the queue's room the newest pairs are lost, never the state: the queue ends in the
// state fed last, and what the game sees still alternates.
TEST(PlatformInputOrder, AFullQueueEndsInTheStateFedLast) {
    // Twice the capacity, so the queue must overflow while the edges are fed without a frame
    // between them. The number is even, which the cases use: EDGES + 1 ends with a press, EDGES
    // with a release.
    constexpr int EDGES = 2 * platform::INPUT_QUEUE_CAPACITY;
    struct Case {
        const char* name;
        int rightEdges;  // down, up, down... of the right button
        bool isEnterPressedAfter;
        bool isRightDown;  // at the end
    };
    const Case cases[] = {
        {"an odd number of edges ends down", EDGES + 1, false, true},
        {"an even number ends up", EDGES, false, false},
        {"a key pressed after them still comes", EDGES + 1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The loop below takes EDGES + 5 frames. The script is longer, so it does not run out
        // while queued changes are still coming.
        platform::useRecordingDevice(std::vector<ScriptedFrame>(EDGES + 10));
        InitWindow(10, 10, "Full");
        for (int i = 0; i < c.rightEdges; ++i) {
            // Even steps press and odd steps release, so the sequence starts with a press and no
            // step repeats the state before it.
            platform::feedMouseButton(MOUSE_BUTTON_RIGHT, i % 2 == 0);
        }
        if (c.isEnterPressedAfter) {
            // Fed when the button edges have already overfilled the queue. It must still arrive,
            // and exactly once.
            platform::feedKey(KEY_ENTER, true);
        }
        int presses = 0;
        int releases = 0;
        int enterPresses = 0;
        for (int frame = 0; frame < EDGES + 5; ++frame) {
            EndDrawing();
            presses += IsMouseButtonPressed(MOUSE_BUTTON_RIGHT) ? 1 : 0;
            releases += IsMouseButtonReleased(MOUSE_BUTTON_RIGHT) ? 1 : 0;
            enterPresses += IsKeyPressed(KEY_ENTER) ? 1 : 0;
            // Together these two say that presses lead releases by 0 or 1 after each frame. Losing
            // one half of a pair would give two presses or two releases in a row and break one of
            // them.
            ASSERT_LE(releases, presses);
            ASSERT_LE(presses, releases + 1);
        }
        EXPECT_EQ(IsMouseButtonDown(MOUSE_BUTTON_RIGHT), c.isRightDown);
        EXPECT_EQ(presses - releases, c.isRightDown ? 1 : 0);
        // Presses are about half of the alternating edges that fit, less one for the pair at the
        // end. With a capacity of 16, for example, this asks for at least 7.
        EXPECT_GE(presses, platform::INPUT_QUEUE_CAPACITY / 2 - 1);
        EXPECT_EQ(enterPresses, c.isEnterPressedAfter ? 1 : 0);
        CloseWindow();
    }
}

// ---- Idle waiting -------------------------------------------------------------------------

// A frame equal to the one before waits for the next event only when no input is queued: a
// queued change is input that no event will announce again.
TEST(PlatformIdleWait, AnUnchangedFrameWaitsOnlyWithNothingQueued) {
    ScriptedFrame dragged;  // press at (1, 1), release at (9, 1): the release waits a frame
    dragged.pointerEvents = {{{1.0f, 1.0f}, true}, {{9.0f, 1.0f}, false}};
    // The frame's own position matches its last pointer event, so the script adds no further move
    // after the release.
    dragged.mouse = Vector2{9.0f, 1.0f};
    ScriptedFrame tappedTwice;
    // The second press of the same key can't share a frame with the first, so this frame leaves
    // changes queued for later ones.
    tappedTwice.keysTapped = {KEY_RIGHT, KEY_RIGHT};
    struct Case {
        const char* name;
        ScriptedFrame second;
        std::vector<int> waitsAfter;  // frames; the first is drawn whole, so it never waits
    };
    const Case cases[] = {
        {"nothing happens", ScriptedFrame{}, {1, 2, 3, 4}},
        {"a release queued behind a press", dragged, {3, 4}},
        {"a key tapped twice", tappedTwice, {4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ScriptedFrame> script(5);
        // The input is put in frame 1, as frame 0 never waits and could not show a difference.
        script[1] = c.second;
        // The loop clears to the same black in each frame, so the pictures are equal and the queue
        // alone decides about waiting. What the frames saw is not needed here.
        runLoop(script);
        EXPECT_EQ(platform::recordedWindow().idleWaitsAfter, c.waitsAfter);
    }
}

// ---- Collision ----------------------------------------------------------------------------

struct CollisionCase {
    const char* name;
    Vector2 center;
    float radius;
    Vector2 start;
    Vector2 end;
    // Touching includes the boundary: with the centre at y = 74 and radius 20, a line at y = 94
    // touches and one at 94.001 does not.
    bool isTouching;
};

TEST(PlatformCollision, CircleAgainstSegment) {
    // The distance is to the nearest point of the segment, not of the endless line. In "diagonal
    // past a corner" that line runs through the centre, but the nearest end (40, 54) is 20 away in
    // both x and y, about 28.3, so there is no contact. The point (1, 55) is inside the square
    // around the circle but about 26.9 from the centre.
    const CollisionCase cases[] = {
        {"through the centre", {20, 74}, 20, {0, 74}, {40, 74}, true},
        {"along the border below: distance equals the radius", {20, 74}, 20, {0, 94}, {800, 94}, true},
        {"just past the radius", {20, 74}, 20, {0, 94.001f}, {800, 94.001f}, false},
        {"vertical border", {60, 74}, 20, {40, 0}, {40, 900}, true},
        {"segment ends before the circle", {100, 100}, 10, {0, 100}, {89, 100}, false},
        {"segment end touches", {100, 100}, 10, {0, 100}, {90, 100}, true},
        {"beyond the far end", {100, 100}, 10, {111, 100}, {200, 100}, false},
        {"line passes, segment does not", {100, 100}, 10, {200, 0}, {300, 0}, false},
        {"diagonal through the circle", {20, 74}, 20, {0, 54}, {40, 94}, true},
        {"diagonal past a corner", {20, 74}, 20, {40, 54}, {80, 14}, false},
        {"zero length inside", {20, 74}, 20, {25, 80}, {25, 80}, true},
        {"zero length on the boundary", {20, 74}, 20, {40, 74}, {40, 74}, true},
        {"zero length in the square's corner", {20, 74}, 20, {1, 55}, {1, 55}, false},
        {"near-zero length", {20, 74}, 20, {30, 74}, {30.0000001f, 74}, true},
        {"far away", {20, 74}, 20, {5000, 5000}, {6000, 6000}, false},
        {"zero radius on the segment", {5, 5}, 0, {0, 0}, {10, 10}, true},
        {"negative radius", {5, 5}, -1, {0, 0}, {10, 10}, false},
    };
    for (const CollisionCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CheckCollisionCircleLine(c.center, c.radius, c.start, c.end), c.isTouching);
        // The same segment with its ends exchanged, since the answer must not depend on the
        // direction.
        EXPECT_EQ(CheckCollisionCircleLine(c.center, c.radius, c.end, c.start), c.isTouching);
    }
}

// ---- Pacing -------------------------------------------------------------------------------

// Seconds on the virtual clock that `frames` frames of the loop take at `fps`.
double virtualSecondsOf(int frames, int fps, bool isPacingOn) {
    // Pacing is a setting that outlives the device, so it is set for this run and turned on again
    // before returning.
    platform::setFramePacing(isPacingOn);
    platform::useRecordingDevice(std::vector<ScriptedFrame>(static_cast<std::size_t>(frames)));
    InitWindow(10, 10, "Pacing");
    SetTargetFPS(fps);
    std::vector<double> frameEnds;
    while (!WindowShouldClose()) {
        BeginDrawing();
        EndDrawing();
        // Read after EndDrawing, so the wait for the frame's period is already part of the time.
        frameEnds.push_back(platform::recordedSeconds());
    }
    CloseWindow();
    platform::setFramePacing(true);
    // With no frames there is no last entry, and calling back() on an empty vector would be
    // undefined.
    return frameEnds.empty() ? 0.0 : frameEnds.back();
}

TEST(PlatformPacing, EachFrameTakesAtLeastItsPeriodOnTheVirtualClock) {
    // 30 frames of 1/60 s are 0.5 s. The tolerance covers the rounding from adding a period that
    // has no exact binary form. The two runs below stay at 0 because the virtual clock moves by
    // waiting and not by real time.
    EXPECT_NEAR(virtualSecondsOf(30, 60, true), 0.5, 1e-9);
    EXPECT_DOUBLE_EQ(virtualSecondsOf(30, 0, true), 0.0);
    EXPECT_DOUBLE_EQ(virtualSecondsOf(30, 60, false), 0.0);
}

TEST(PlatformPacing, DeadlineIsOnePeriodAfterThePreviousFrame) {
    platform::FramePacer pacer;
    platform::setTargetRate(pacer, 50);
    // The pacer does not read a clock here; the times are given by hand. At 50 frames per second
    // the period is 0.02 s, so the deadline is 10.02 however early the caller asks.
    pacer.lastFrameSeconds = 10.0;
    EXPECT_DOUBLE_EQ(platform::frameDeadline(pacer, 10.005), 10.02);
    EXPECT_DOUBLE_EQ(platform::frameDeadline(pacer, 10.5), 10.5);  // late: no wait, no catching up
    // A rate of zero or below means no cap: the deadline is the current time, so there is nothing
    // to wait for.
    platform::setTargetRate(pacer, 0);
    EXPECT_DOUBLE_EQ(platform::frameDeadline(pacer, 10.005), 10.005);
    platform::setTargetRate(pacer, -3);
    EXPECT_DOUBLE_EQ(platform::frameDeadline(pacer, 10.005), 10.005);
}

// CPU time of the whole process, all threads together. It stands still while the process sleeps,
// which is what tells sleeping from spinning.
double processCpuSeconds() {
    timespec cpu{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    return static_cast<double>(cpu.tv_sec) + static_cast<double>(cpu.tv_nsec) * 1e-9;
}

TEST(PlatformPacing, RealFramesSleepTheirPeriodWithoutSpinning) {
    platform::FramePacer pacer;
    platform::setTargetRate(pacer, 60);
    const double wallStart = platform::monotonicSeconds();
    const double cpuStart = processCpuSeconds();
    pacer.lastFrameSeconds = wallStart;
    // Starts well above the expected 1/60 s, so the first real frame replaces it.
    double shortest = 1.0;
    for (int frame = 0; frame < 12; ++frame) {
        platform::sleepUntilSeconds(platform::frameDeadline(pacer, platform::monotonicSeconds()));
        const double end = platform::monotonicSeconds();
        // Measured from the end of the previous frame, just as the deadline is, so oversleeping in
        // one frame can't make the next look too short.
        shortest = std::min(shortest, end - pacer.lastFrameSeconds);
        pacer.lastFrameSeconds = end;
    }
    const double wall = platform::monotonicSeconds() - wallStart;
    const double cpu = processCpuSeconds() - cpuStart;
    EXPECT_GE(shortest, 1.0 / 60);
    EXPECT_GE(wall, 12.0 / 60);
    // Twelve frames take about 0.2 s, which allows roughly 0.05 s of CPU. A loop that polled the
    // clock until the deadline would use nearly all of the time.
    EXPECT_LT(cpu, 0.25 * wall);
}

TEST(PlatformPacing, UncappedDoesNotSleep) {
    platform::FramePacer pacer;
    platform::setTargetRate(pacer, 0);
    const double start = platform::monotonicSeconds();
    pacer.lastFrameSeconds = start;
    for (int frame = 0; frame < 100; ++frame) {
        platform::sleepUntilSeconds(platform::frameDeadline(pacer, platform::monotonicSeconds()));
        pacer.lastFrameSeconds = platform::monotonicSeconds();
    }
    // A hundred frames at 60 per second would take about 1.7 s, so even a short sleep in each
    // frame would break this limit.
    EXPECT_LT(platform::monotonicSeconds() - start, 0.05);
}

}  // namespace
