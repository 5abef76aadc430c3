// Real X windows for the window tests and the benchmarks: finding a window by its title, its
// pixels, the close control's message, and the player's pointer and keys, either through a
// child process that drives XTest on request (no heap allocation per request) or through
// xdotool.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// NOTE: Xlib defines macros such as None and Bool that clash with names in GoogleTest, so a
// test includes this header after GoogleTest.
#include <X11/Xlib.h>

namespace xwindow {

// ---- XTest input from a child process -------------------------------------------------------

// The child process and the pipes to it. Each request is answered once the X server has
// processed the events it made, so the game reads them in its next frame.
struct InputDriver {
    pid_t pid = -1;
    int requestFd = -1;
    int replyFd = -1;
};

// Forks the child, which opens $DISPLAY itself. Fork before any thread starts. Gives a driver
// with pid -1 when the child could not be started.
InputDriver startInputDriver();

// Ends the child and closes the pipes.
void stopInputDriver(InputDriver& driver);

// Waits (up to 5 s) for a viewable top-level window titled `title`, then gives it the keyboard
// focus; later positions are relative to its top-left corner. False when none appeared.
bool findWindow(InputDriver& driver, const char* title);

// Moves the pointer to (x, y), window pixels.
bool movePointer(InputDriver& driver, int x, int y);

// Presses (isDown true) or releases the left button.
bool setLeftButton(InputDriver& driver, bool isDown);

// Types each character of `text` (letters and digits) as one key press and release.
bool typeText(InputDriver& driver, const char* text);

// Presses and releases the key `keysym` (an X keysym such as XK_Escape).
bool pressKey(InputDriver& driver, unsigned long keysym);

// ---- Windows --------------------------------------------------------------------------------

// The title of `window`: its _NET_WM_NAME, else its WM_NAME; "" when it has none.
std::string titleOf(Display* display, Window window);

// The viewable window titled `title` on `display`, or 0. With `pid` above 0 only a window
// whose _NET_WM_PID is `pid` counts, so that a window of an earlier process is not taken.
Window findTopWindow(Display* display, const char* title, long pid = 0);

// findTopWindow, asked again every few milliseconds until it finds the window or `timeoutMs`
// pass; 0 when none appeared.
Window waitForTopWindow(Display* display, const char* title, int timeoutMs, long pid = 0);

// Asks `window` to close as its close control does (a WM_DELETE_WINDOW message). False when
// the message could not be sent.
bool requestClose(Display* display, Window window);

// ---- Pixels ---------------------------------------------------------------------------------

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    bool operator==(const Rgb&) const = default;
};

// A screenshot of a window, row by row.
struct Shot {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;

    Rgb at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

// The pixel (x, y) of `window` as 0xRRGGBB, or -1 when it cannot be read (not mapped yet).
long windowPixel(Display* display, Window window, int x, int y);

// How many pixels of `shot` in the rectangle [left, right) x [top, bottom) have `colour`;
// pixels outside the shot count as none.
int countPixels(const Shot& shot, int left, int top, int right, int bottom, Rgb colour);

// Writes `shot` to `path` as a binary PPM; false when the file could not be written.
bool savePpm(const Shot& shot, const std::string& path);

// The window's size in pixels, or 0 x 0 when it is gone.
std::pair<int, int> sizeOf(Display* display, Window window);

// What the window shows now; nothing when it is gone or not viewable.
std::optional<Shot> capture(Display* display, Window window);

// ---- xdotool --------------------------------------------------------------------------------

struct XdotoolResult {
    bool isDone = false;  // xdotool ran and ended with status 0
    std::string errors;   // what it wrote to standard error, or why it did not run
};

// Runs `xdotool args...` on $DISPLAY to its end, killing it after `timeoutMs`.
XdotoolResult xdotool(const std::vector<std::string>& args, int timeoutMs = 30000);

}  // namespace xwindow
