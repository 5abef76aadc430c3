// Tests of the core's keys through the recording device: one pressed frame per press, taps
// between two frames, the system's repeats in frames of their own, and key values out of
// range.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/device.h"
#include "testing/testInterface.h"
#include "raylib.h"

namespace {

using platform::ScriptedFrame;

// Runs a game loop over `script` and writes what each frame saw of `key`: "P" pressed, "R"
// repeated, both or "-".
std::string keyFrames(std::vector<ScriptedFrame> script, int key) {
    platform::useRecordingDevice(std::move(script));
    InitWindow(64, 48, "Keys");
    std::string seen;
    while (!WindowShouldClose()) {
        const bool isPressed = IsKeyPressed(key);
        const bool isRepeated = IsKeyPressedRepeat(key);
        seen += !isPressed && !isRepeated ? "-" : "";
        seen += isPressed ? "P" : "";
        seen += isRepeated ? "R" : "";
        seen += " ";
        BeginDrawing();
        ClearBackground(BLACK);
        EndDrawing();
    }
    CloseWindow();
    return seen;
}

ScriptedFrame down(std::vector<int> keys, std::vector<int> repeated = {}) {
    ScriptedFrame frame;
    frame.keysDown = std::move(keys);
    frame.keysRepeated = std::move(repeated);
    return frame;
}

ScriptedFrame tapped(std::vector<int> keys) {
    ScriptedFrame frame;
    frame.keysTapped = std::move(keys);
    return frame;
}

TEST(PlatformKeys, PressesAndRepeatsFollowTheScript) {
    struct Case {
        const char* name;
        std::vector<ScriptedFrame> script;
        std::string seen;  // of KEY_RIGHT
    };
    const ScriptedFrame none;
    const Case cases[] = {
        {"held for three frames", {down({KEY_RIGHT}), down({KEY_RIGHT}), down({KEY_RIGHT}), none},
         "P - - - "},
        {"pressed again after a frame up", {down({KEY_RIGHT}), none, down({KEY_RIGHT})}, "P - P "},
        {"tapped between two frames", {tapped({KEY_RIGHT}), none, none}, "P - - "},
        {"tapped twice between two frames", {tapped({KEY_RIGHT, KEY_RIGHT}), none, none, none},
         "P - P - "},
        {"repeated while held",
         {down({KEY_RIGHT}), down({KEY_RIGHT}, {KEY_RIGHT}), down({KEY_RIGHT}, {KEY_RIGHT}), none},
         "P R R - "},
        {"a repeat right after the press, in a frame of its own",
         {down({KEY_RIGHT}, {KEY_RIGHT}), down({KEY_RIGHT}), none}, "P R - "},
        {"two repeats between two frames, in a frame each",
         {down({KEY_RIGHT}), down({KEY_RIGHT}, {KEY_RIGHT, KEY_RIGHT}), down({KEY_RIGHT}), none},
         "P R R - "},
        {"a repeat of a key that is up", {down({}, {KEY_RIGHT}), none}, "- - "},
        {"another key", {down({KEY_LEFT}), tapped({KEY_ENTER}), down({KEY_UP}, {KEY_UP})},
         "- - - "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(keyFrames(c.script, KEY_RIGHT), c.seen);
    }
}

// A key is down from the frame that shows its press to the frame before the one that shows its
// release, which sees it released; a tap between two frames is down for one frame.
TEST(PlatformKeys, KeyIsDownWhileHeldAndReleasedInTheFrameAfter) {
    platform::useRecordingDevice({down({KEY_LEFT_CONTROL}), down({KEY_LEFT_CONTROL, KEY_N}), {},
                                  tapped({KEY_LEFT_CONTROL}), {}});
    InitWindow(64, 48, "Keys");
    std::string seen;
    while (!WindowShouldClose()) {
        seen += IsKeyDown(KEY_LEFT_CONTROL) ? "D" : "-";
        seen += IsKeyDown(KEY_N) ? "N" : " ";
        seen += IsKeyReleased(KEY_LEFT_CONTROL) ? "U" : " ";
        BeginDrawing();
        ClearBackground(BLACK);
        EndDrawing();
    }
    CloseWindow();
    EXPECT_EQ(seen, "D  DN - UD  - U");
}

TEST(PlatformKeys, ValuesOutOfRangeAreNeverPressed) {
    for (const int key : {-1, 0, platform::KEY_COUNT, 100000}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(keyFrames({down({key}), down({key}, {key})}, key), "- - ");
    }
}

// A window starts with every key up, even one held when the last window closed.
TEST(PlatformKeys, EveryKeyIsUpInANewWindow) {
    EXPECT_EQ(keyFrames({down({KEY_ENTER})}, KEY_ENTER), "P ");
    EXPECT_EQ(keyFrames({down({KEY_ENTER}), down({KEY_ENTER})}, KEY_ENTER), "P - ");
}

}  // namespace
