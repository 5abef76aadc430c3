// Inside the platform: what a device provides to the core and how it feeds input in.
#pragma once

#include <string_view>

#include "core/draw.h"
#include "testing/testInterface.h"

namespace platform {

enum class DeviceKind { Sdl, Recording };

// Makes the next InitWindow use `device` (the test interface calls this).
void selectDevice(DeviceKind device);

// ---- Input into the core (called from a device's readInput) -----------------------------

// A button went down or up, at the position fed last; repeats of the current state are
// ignored. raylib numbering.
void feedMouseButton(int button, bool isDown);
// The system's own state of a button, read when the window is shown, gains the focus or the
// pointer enters it. A release that never arrived as an event (it happened while the window
// was hidden or unfocused) is delivered now; a button held down elsewhere gives no press.
void feedButtonStateOnShow(int button, bool isDown);
// The pointer's position in device pixels of the window; the game sees it mapped to logical
// pixels through the window's scaling.
void feedMousePosition(float x, float y);
// A typed character as a code point; beyond CHARACTERS_PER_FRAME in one frame it is dropped.
void feedCharacter(int codePoint);
void feedCloseRequest();
// A key (raylib's KEY_* value) went down or up; repeats of the current state are ignored, as
// are values outside 1 to KEY_COUNT - 1.
void feedKey(int key, bool isDown);
// The system repeated a held key; IsKeyPressedRepeat shows it in the next frame.
void feedKeyRepeat(int key);
// The window's contents were lost or its framebuffer replaced: the next frame is drawn and
// shown whole, even when it equals the previous one.
void feedExpose();

constexpr int CHARACTERS_PER_FRAME = 64;
constexpr int KEY_COUNT = 512;  // every raylib key value lies below this

// ---- The SDL device --------------------------------------------------------------------

namespace sdlDevice {
// Opens the window and gives its framebuffer; false (and nothing open) when it cannot.
bool openWindow(int width, int height, const char* title, Framebuffer* frame);
void closeWindow();
// Feeds every event since the last call into the core.
void readInput();
// Blocks until an event is waiting for readInput (at once when one is), without spinning.
void waitForEvent();
// Shows the pixels of `area` of the framebuffer in the window.
void present(const ClipRect& area);
// The framebuffer, which may move after feedExpose.
Framebuffer framebuffer();
// The scale the window was opened at: device pixels per logical pixel.
double scale();
}  // namespace sdlDevice

// ---- The window device ------------------------------------------------------------------

// The device of a real window, which the core uses for DeviceKind::Sdl: the SDL device on the
// desktop (devices/sdl/sdlDevice.cpp), the browser's canvas in the WebAssembly build
// (devices/browser/browserDevice.cpp). Each build links exactly one of the two.
namespace windowDevice {
bool openWindow(int width, int height, const char* title, Framebuffer* frame);
void closeWindow();
void readInput();
void present(const ClipRect& area);
Framebuffer framebuffer();
// The scale the window was opened at: device pixels per logical pixel.
double scale();
// Blocks until an event is waiting for readInput (at once when one is), without spinning.
void waitForEvent();
// The clock that pacing reads, in seconds, and the wait until it reaches `seconds`.
double nowSeconds();
void sleepUntil(double seconds);
}  // namespace windowDevice

// ---- The recording device --------------------------------------------------------------

namespace recordingDevice {
bool openWindow(int width, int height, const char* title, Framebuffer* frame);
void closeWindow();
// The framebuffer, which moves when the test resizes the window; and the scale it opened at.
Framebuffer framebuffer();
double scale();
void setTargetFps(int fps);
// Feeds the scripted input of frame `frame`, or the close request after the script's end.
void readInput(int frame);
bool isLogging();
void logDrawCall(const DrawCall& call);
void finishFrame();
double nowSeconds();
void sleepUntil(double seconds);
}  // namespace recordingDevice

// Tells the test interface's observer that frame `frame` is finished.
void notifyFrameObserver(int frame);

}  // namespace platform
