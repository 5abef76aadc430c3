// Test interface of the platform: picks the device, scripts the recording device, reads back.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/calls.h"
#include "raylib.h"

namespace platform {

// One pointer event as a device reports it: the pointer moves, then the button takes a state.
struct ScriptedPointerEvent {
    Vector2 mouse{0.0f, 0.0f};  // window pixels
    bool isLeftDown = false;
};

// Input of one frame of the recording device, as the game sees it during that frame. The
// device feeds it as events (the left button, then the characters, then the keys: releases,
// taps, presses, repeats), and the core hands out one press a frame: a frame that presses two
// keys, or a key and the button, shows the second press in the next frame.
struct ScriptedFrame {
    Vector2 mouse{0.0f, 0.0f};      // pointer position, window (device) pixels
    bool isLeftDown = false;        // left button held in this frame
    std::vector<int> typed;         // code points typed since the previous frame, in order;
                                    // values below 1 are dropped, as are those past 64
    bool isCloseRequested = false;  // close control used before this frame
    // Pointer events reported since the frame before, in order, ahead of the frame's own mouse
    // and isLeftDown; the core turns them into frames as it does a real device's events, so
    // the game may see them in later frames. The initialisers let a frame be written with the
    // fields above only.
    std::vector<ScriptedPointerEvent> pointerEvents{};
    // The window was shown again (or gained the focus) before this frame, and isLeftDown is
    // the system's own state of the button then, not an event: a release missed while the
    // window was hidden is delivered, a button held elsewhere gives no press.
    bool isShown{false};
    // Keys by raylib value. The initialisers let a frame leave them out.
    std::vector<int> keysDown{};      // held in this frame; every other key is up
    std::vector<int> keysTapped{};    // pressed and released again since the previous frame
    std::vector<int> keysRepeated{};  // held and repeated by the system since the previous frame
};

// One draw call as the game made it, with its integer arguments.
struct DrawCall {
    int frame = 0;               // 0 for the first frame after InitWindow
    DrawKind kind = DrawKind::Clear;
    int x = 0;                   // rectangle corner, line start or text position
    int y = 0;
    int width = 0;               // rectangles only
    int height = 0;
    int endX = 0;                // lines only
    int endY = 0;
    int fontSize = 0;            // text only
    std::string text;            // text only
    Color color{0, 0, 0, 0};
};

// One short line per call, as tests write expectations:
//   "clear 000000ff", "rect 0 54 40 40 0052acff", "lines 0 54 39 39 c8c8c8ff",
//   "line 5 9 80 9 00e430ff", "text \"A\" 10 64 30 c8c8c8ff"
// Inside the quotes a line feed is written \n, a quote \", a backslash \\ and any other
// control byte \xHH; all other bytes stand as they are.
std::string toString(const DrawCall& call);

struct RecordedWindow {
    std::string title;
    int width = 0;
    int height = 0;
    int targetFps = 0;
    bool wasOpened = false;  // InitWindow succeeded
    bool wasClosed = false;  // CloseWindow was called
    // The frames after which the core waited for the next event (a frame equal to the one
    // before, with no input queued); the recording device goes on at once.
    std::vector<int> idleWaitsAfter;
};

// Makes the next InitWindow use the recording device: no window, a virtual clock, frame k
// of `script` as the input of frame k, and the close request raised once the script is used
// up. With `canOpenWindow` false InitWindow fails as it does without a display. Clears
// everything recorded before.
void useRecordingDevice(std::vector<ScriptedFrame> script, bool canOpenWindow = true);

// Makes the recording device's next window show the logical window at `scale` in a window of
// width x height device pixels (0: the logical size at that scale, rounded), as a screen of
// that scale would. Scripted mouse positions and pixelAt are in device pixels. Set after
// useRecordingDevice, which goes back to scale 1.
void setRecordingScale(double scale, int width = 0, int height = 0);

// Makes the recording device stand for a screen of width x height device pixels: what
// GetMonitorWidth and GetMonitorHeight give for monitor 0 (0 for both until set: not known).
// Set after useRecordingDevice, which forgets it.
void setRecordingMonitor(int width, int height);

// Resizes the recording device's open window to width x height device pixels, as a player
// would between frames (from a frame observer): the next frame shows the logical window at the
// largest scale that fits, centred on black. Nothing for a size below 1 or without a window.
void resizeRecordingWindow(int width, int height);

// Makes the next InitWindow open this build's real window (on the desktop through SDL), under
// the switches below and with pixelAt reading it.
void useSdlDevice();

// Frame pacing for SetTargetFPS; on by default. Benchmarks switch it off.
void setFramePacing(bool isOn);

// Whether a paced frame equal to the one before waits for the window's next event instead of
// the next frame tick; on by default. Tests that watch the screen from inside the frame loop,
// with no input to wake it, switch it off.
void setIdleWaiting(bool isOn);

// Whether the recording device logs draw calls; on by default. Benchmarks switch it off, so
// that the log does not grow (the framebuffer is drawn either way).
void setDrawCallLogging(bool isOn);

// What the recording device kept since useRecordingDevice.
const std::vector<DrawCall>& recordedDrawCalls();
const RecordedWindow& recordedWindow();
int recordedFrameCount();  // frames finished by EndDrawing
double recordedSeconds();  // the virtual clock: seconds since InitWindow, advanced only by pacing

// The colour of pixel (x, y) of the latest finished frame; alpha is always 255. The recording
// device keeps its pixels after CloseWindow, until the next useRecordingDevice. Black outside
// the frame or without one.
Color pixelAt(int x, int y);

// Called after each finished frame with its number, while the frame's pixels can be read, on
// either device. It stays until replaced; an empty function removes it.
void setFrameObserver(std::function<void(int frame)> observer);

}  // namespace platform
