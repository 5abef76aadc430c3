// Real X input for the benchmarks and the allocation test: a child process that moves the
// pointer, presses the button and types keys through XTest on request, and helpers that find
// a window and read its pixels.
#pragma once

#include <sys/types.h>

#include <X11/Xlib.h>

namespace xinput {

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

// The viewable window titled `title` on `display`, or 0. With `pid` above 0 only a window
// whose _NET_WM_PID is `pid` counts, so that a window of an earlier process is not taken.
Window findTopWindow(Display* display, const char* title, long pid = 0);

// The pixel (x, y) of `window` as 0xRRGGBB, or -1 when it cannot be read (not mapped yet).
long windowPixel(Display* display, Window window, int x, int y);

// Asks `window` to close as its close control does (a WM_DELETE_WINDOW message).
void requestClose(Display* display, Window window);

}  // namespace xinput
