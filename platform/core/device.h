// Inside the platform: the interface every device implements and the input it feeds the core.
#pragma once

#include <cstdint>

#include "core/calls.h"
#include "core/draw.h"
#include "raylib.h"

namespace platform {

constexpr int CHARACTERS_PER_FRAME = 64;
constexpr int KEY_COUNT = 512;  // every raylib key value lies below this

// ---- Devices ------------------------------------------------------------------------------

// A device shows the core's frames and feeds it input. The core holds one at a time, chosen
// when a window opens, and calls only these. Sizes and positions are in device pixels.
class Device {
public:
    // Opens a window for a logical width x height; false (and nothing open) when it cannot.
    virtual bool openWindow(int width, int height, const char* title) = 0;
    // Closes the window; also called when none is open (after a failed open), and then it
    // leaves nothing behind either.
    virtual void closeWindow() = 0;
    // Feeds every event since the last call into the core (feedInput), each once.
    virtual void readInput() = 0;
    // The framebuffer to draw into; it may be replaced at another size while reading input.
    // Empty without a window.
    virtual Framebuffer framebuffer() = 0;
    // Device pixels per logical pixel at the size the window opened with.
    virtual double openedScale() = 0;
    // The size in device pixels of display `monitor` (0 the first), asked with or without a
    // window open; false when it is not known.
    virtual bool monitorSize(int /*monitor*/, int* /*width*/, int* /*height*/) { return false; }
    // Shows `area` of the framebuffer.
    virtual void present(const ClipRect& area) = 0;
    // Blocks until an event is waiting for readInput (at once when one is), without spinning.
    virtual void waitForEvent() = 0;
    // The clock that pacing reads, in seconds, and the wait until it reaches `seconds`.
    virtual double nowSeconds() = 0;
    virtual void sleepUntil(double seconds) = 0;

    // What the game did, for a device that keeps a record of it; a window ignores them.
    // SetTargetFPS was called with `fps`.
    virtual void targetFpsSet(int /*fps*/) {}
    // Whether drawCallAdded wants the frame's calls.
    virtual bool isLoggingCalls() { return false; }
    // `command` of `list` was added to frame `frame`.
    virtual void drawCallAdded(const CommandList& /*list*/, const Command& /*command*/,
                               int /*frame*/) {}
    // Frame `frame` is finished: drawn into the framebuffer and presented.
    virtual void frameFinished(int /*frame*/) {}

protected:
    ~Device() = default;
};

// The device of this build's real window: an SDL window on the desktop, the page's canvas in
// the browser. The core uses it unless another one is installed.
Device& windowDevice();

// Makes the next InitWindow use `device`, or windowDevice() for null. The device must outlive
// its window.
void installDevice(Device* device);

// ---- Input into the core (called by a device's readInput) ---------------------------------

enum class InputKind : std::uint8_t {
    ButtonDown,    // `code` a raylib mouse button, at the pointer's position fed last
    ButtonUp,
    ButtonShown,   // `code` a button, `isDown` the system's own state of it (see below)
    KeyDown,       // `code` a raylib KEY_* value
    KeyUp,
    KeyRepeat,     // the system repeated the held key `code`
    Character,     // `code` a typed code point
    Position,      // the pointer moved to `position`
    Close,         // the player asked to close the window
    Expose,        // the window's contents were lost or its framebuffer replaced
};

struct InputEvent {
    InputKind kind = InputKind::Position;
    int code = 0;
    bool isDown = false;          // ButtonShown only
    Vector2 position{0.0f, 0.0f};  // Position only: device pixels of the window
};

// Feeds one event. The core keeps button and key changes, repeats and typed characters in one
// queue in the order fed, and hands the game at most one press (a button or key going down,
// or a repeat) a frame, last, with the releases that came before it and the characters up to
// the next change, no control changing twice; so presses between two frames are seen in the
// order they came:
// - a change that repeats the state fed last is ignored, as are buttons outside 0 to 2, keys
//   outside 1 to KEY_COUNT - 1, a repeat of a key that is up and code points below 1;
// - a frame shows the pointer where it was fed last, except that a press shows where the
//   button went down and, when the pointer moved since the frame before, a release first gets
//   a frame of its own with the button still held at the release's position;
// - ButtonShown is the system's state of a button when the window is shown, gains the focus
//   or the pointer enters it: a release that never came as an event (it happened while the
//   window was hidden or unfocused) is fed now; a button held down elsewhere gives no press;
// - beyond CHARACTERS_PER_FRAME characters in one frame the rest are dropped;
// - the close request and the lost contents take effect at once: the game is asked to close
//   in the next frame whatever is queued, and that frame is drawn and shown whole.
void feedInput(const InputEvent& event);

// The events above by name.
inline void feedMouseButton(int button, bool isDown) {
    feedInput({isDown ? InputKind::ButtonDown : InputKind::ButtonUp, button});
}
inline void feedButtonStateOnShow(int button, bool isDown) {
    feedInput({InputKind::ButtonShown, button, isDown});
}
inline void feedMousePosition(float x, float y) {
    feedInput({InputKind::Position, 0, false, Vector2{x, y}});
}
inline void feedCharacter(int codePoint) {
    feedInput({InputKind::Character, codePoint});
}
inline void feedCloseRequest() {
    feedInput({InputKind::Close});
}
inline void feedKey(int key, bool isDown) {
    feedInput({isDown ? InputKind::KeyDown : InputKind::KeyUp, key});
}
inline void feedKeyRepeat(int key) {
    feedInput({InputKind::KeyRepeat, key});
}
inline void feedExpose() {
    feedInput({InputKind::Expose});
}

}  // namespace platform
