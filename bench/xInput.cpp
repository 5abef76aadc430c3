// Real X input for the benchmarks and the allocation test: a child process that moves the
// pointer, presses the button and types keys through XTest on request, and helpers that find
// a window and read its pixels.
#include "xInput.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstring>

namespace xinput {
namespace {

// Drives the pointer and keyboard through a forked child that owns its own X connection and takes
// orders over a pair of pipes. The public input functions each fill a Request and pass it to ask,
// which blocks until serveRequests has carried it out and replied. startInputDriver comes first,
// then findWindow, because moves are relative to the window found last and keys go to the focused
// window. findTopWindow, windowPixel and requestClose use no child: they work directly on the
// display they are given.
constexpr int FIND_TIMEOUT_MS = 5000;

enum class RequestKind { FindWindow, Move, Button, Type, Key, Quit };

// Travels through the pipe as raw bytes, which works because both ends are the same program after
// a fork. It must therefore hold no pointers, hence the text array. A Button request uses x as its
// flag: 1 for down, 0 for up.
struct Request {
    RequestKind kind = RequestKind::Quit;
    int x = 0;
    int y = 0;
    unsigned long keysym = 0;
    char text[64] = {};
};

// A write may take only part of the data, say 60 of 100 bytes, so the loop goes on with the other
// 40. An error ends it with false.
bool writeAll(int fd, const void* data, size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t done = write(fd, bytes, size);
        if (done <= 0) {
            return false;
        }
        bytes += done;
        size -= static_cast<size_t>(done);
    }
    return true;
}

// The counterpart of writeAll. A read of 0 bytes means that the other side has closed the pipe,
// which is how the child notices that its parent is gone.
bool readAll(int fd, void* data, size_t size) {
    char* bytes = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t done = read(fd, bytes, size);
        if (done <= 0) {
            return false;
        }
        bytes += done;
        size -= static_cast<size_t>(done);
    }
    return true;
}

// Sends one request and waits for its answer. Makes no heap allocation, so the allocation
// test can call it from within the game's frames.
bool ask(InputDriver& driver, const Request& request) {
    int isDone = 0;
    // The tests run in order: without a running child the pipes are not touched. One reply is read
    // per request, so the two sides stay in step.
    return driver.pid > 0 && writeAll(driver.requestFd, &request, sizeof request) &&
           readAll(driver.replyFd, &isDone, sizeof isDone) && isDone == 1;
}

// Xlib's default handler ends the process on an error. Windows can vanish between being listed and
// being queried, so such errors are dropped and the failed call's result is used instead.
int ignoreXError(Display*, XErrorEvent*) { return 0; }

// The _NET_WM_PID of `window`, or 0.
long windowPid(Display* display, Window window) {
    // True asks only for an existing atom. If no client has created the name, no window can carry
    // the property.
    const Atom property = XInternAtom(display, "_NET_WM_PID", True);
    if (property == None) {
        return 0;
    }
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    long pid = 0;
    if (XGetWindowProperty(display, window, property, 0, 1, False, XA_CARDINAL, &type, &format,
                           &count, &remaining, &data) == Success &&
        data != nullptr) {
        if (format == 32 && count == 1) {
            // Xlib delivers items of format 32 as an array of long, even where long has 64 bits,
            // so the value must be read as a long.
            pid = *reinterpret_cast<long*>(data);
        }
    }
    if (data != nullptr) {
        XFree(data);
    }
    return pid;
}

// Searches the tree depth first, because a window manager may put a program's window inside a
// frame of its own. A match needs the exact title, a window that is visible and, when pid is
// positive, that process id.
Window findIn(Display* display, Window parent, const char* title, long pid) {
    Window root = 0;
    Window parentOfParent = 0;
    Window* children = nullptr;
    unsigned int childCount = 0;
    // Fails when the parent has disappeared in the meantime, which counts as nothing found.
    if (XQueryTree(display, parent, &root, &parentOfParent, &children, &childCount) == 0) {
        return 0;
    }
    Window found = 0;
    for (unsigned int i = 0; i < childCount && found == 0; ++i) {
        char* name = nullptr;
        XWindowAttributes attributes;
        if (XFetchName(display, children[i], &name) != 0 && name != nullptr) {
            if (std::strcmp(name, title) == 0 &&
                XGetWindowAttributes(display, children[i], &attributes) != 0 &&
                attributes.map_state == IsViewable &&
                (pid <= 0 || windowPid(display, children[i]) == pid)) {
                found = children[i];
            }
            XFree(name);
        }
        // Descends into the children of a window that did not match, even if its title was right
        // but another test failed.
        if (found == 0) {
            found = findIn(display, children[i], title, pid);
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
    return found;
}

void sleepMs(int ms) {
    // The nanosecond part must stay below one second, so 1500 ms is split into 1 s and 500000000
    // ns.
    const timespec pause{ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&pause, nullptr);
}

// The child's side: one X connection, one request at a time.
[[noreturn]] void serveRequests(int requestFd, int replyFd) {
    // Opened after the fork, since parent and child cannot share one X connection.
    Display* display = XOpenDisplay(nullptr);
    XSetErrorHandler(ignoreXError);
    Window window = 0;
    // Where the window's top left corner lay on the screen at the last FindWindow. If the window
    // moves afterwards, another FindWindow is needed before the next Move.
    int originX = 0;
    int originY = 0;
    Request request;
    // Ends when the parent closes its end of the request pipe.
    while (readAll(requestFd, &request, sizeof request)) {
        int isDone = display != nullptr ? 1 : 0;
        if (display != nullptr) {
            switch (request.kind) {
                case RequestKind::FindWindow: {
                    window = 0;
                    // Up to 1000 attempts with 5 ms between them. The time spent searching is not
                    // counted, so the real limit is somewhat above 5 seconds.
                    for (int waited = 0; window == 0 && waited < FIND_TIMEOUT_MS; waited += 5) {
                        window = findTopWindow(display, request.text);
                        if (window == 0) {
                            sleepMs(5);
                        }
                    }
                    Window child = 0;
                    isDone = window != 0 &&
                             XTranslateCoordinates(display, window, DefaultRootWindow(display), 0,
                                                   0, &originX, &originY, &child) != 0;
                    if (isDone == 1) {
                        // Key events go to the window with the focus, so without this the later
                        // Type and Key requests could reach another program.
                        XSetInputFocus(display, window, RevertToParent, CurrentTime);
                    }
                    break;
                }
                case RequestKind::Move:
                    // XTest wants screen coordinates: with the origin at (240, 100), a request for
                    // (100, 154) goes to (340, 254). The -1 stands for the screen the pointer is
                    // on.
                    XTestFakeMotionEvent(display, -1, originX + request.x, originY + request.y,
                                         CurrentTime);
                    break;
                case RequestKind::Button:
                    XTestFakeButtonEvent(display, 1, request.x != 0 ? True : False, CurrentTime);
                    break;
                case RequestKind::Type:
                    for (const char* c = request.text; *c != '\0'; ++c) {
                        // The keysym names of letters and digits are the characters themselves.
                        // Shift is not pressed, so the text should consist of characters that need
                        // no modifier.
                        const char keyName[2] = {*c, '\0'};
                        const KeyCode code = XKeysymToKeycode(display, XStringToKeysym(keyName));
                        XTestFakeKeyEvent(display, code, True, CurrentTime);
                        XTestFakeKeyEvent(display, code, False, CurrentTime);
                    }
                    break;
                case RequestKind::Key: {
                    const KeyCode code = XKeysymToKeycode(display, request.keysym);
                    XTestFakeKeyEvent(display, code, True, CurrentTime);
                    XTestFakeKeyEvent(display, code, False, CurrentTime);
                    break;
                }
                case RequestKind::Quit:
                    // Leaves without a reply, so the sender must wait for the process to end and
                    // not for an answer.
                    _exit(0);
            }
            // Once the server has answered, it has also sent the events to the game.
            XSync(display, False);
        }
        if (!writeAll(replyFd, &isDone, sizeof isDone)) {
            break;
        }
    }
    _exit(0);
}

}  // namespace

InputDriver startInputDriver() {
    int requestPipe[2];
    int replyPipe[2];
    InputDriver driver;
    if (pipe(requestPipe) != 0) {
        return driver;
    }
    if (pipe(replyPipe) != 0) {
        close(requestPipe[0]);
        close(requestPipe[1]);
        return driver;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        // The child has to drop its copy of the write end, or readAll would never see the end of
        // the requests after the parent has gone.
        close(requestPipe[1]);
        close(replyPipe[0]);
        serveRequests(requestPipe[0], replyPipe[1]);
    }
    // Likewise for the parent: with its copy of the reply pipe's write end closed, a child that
    // dies makes ask fail and not wait forever.
    close(requestPipe[0]);
    close(replyPipe[1]);
    driver.pid = pid;
    driver.requestFd = requestPipe[1];
    driver.replyFd = replyPipe[0];
    if (pid < 0) {
        // The fork failed, so there is no child to stop, and the call only closes the two
        // remaining pipe ends and resets the driver.
        stopInputDriver(driver);
    }
    return driver;
}

void stopInputDriver(InputDriver& driver) {
    if (driver.pid > 0) {
        Request request;
        request.kind = RequestKind::Quit;
        // Sent without ask, because the child exits on Quit and does not answer. waitpid then
        // reaps it.
        writeAll(driver.requestFd, &request, sizeof request);
        int status = 0;
        waitpid(driver.pid, &status, 0);
    }
    if (driver.requestFd >= 0) {
        close(driver.requestFd);
    }
    if (driver.replyFd >= 0) {
        close(driver.replyFd);
    }
    // Forgets the old process id and descriptor numbers, which the system may give to something
    // else later.
    driver = InputDriver{};
}

bool findWindow(InputDriver& driver, const char* title) {
    Request request;
    request.kind = RequestKind::FindWindow;
    // Copies at most 63 characters, and the zeroed array supplies the terminator. A longer title
    // arrives cut and would not match the full one.
    std::strncpy(request.text, title, sizeof request.text - 1);
    return ask(driver, request);
}

bool movePointer(InputDriver& driver, int x, int y) {
    Request request;
    request.kind = RequestKind::Move;
    request.x = x;
    request.y = y;
    return ask(driver, request);
}

bool setLeftButton(InputDriver& driver, bool isDown) {
    Request request;
    request.kind = RequestKind::Button;
    request.x = isDown ? 1 : 0;
    return ask(driver, request);
}

bool typeText(InputDriver& driver, const char* text) {
    Request request;
    request.kind = RequestKind::Type;
    // Text beyond 63 characters is dropped, so longer input has to be split over several calls.
    std::strncpy(request.text, text, sizeof request.text - 1);
    return ask(driver, request);
}

bool pressKey(InputDriver& driver, unsigned long keysym) {
    Request request;
    request.kind = RequestKind::Key;
    request.keysym = keysym;
    return ask(driver, request);
}

Window findTopWindow(Display* display, const char* title, long pid) {
    // The error handler belongs to the whole process and not to one display, so the caller's
    // handler is put back before returning.
    XErrorHandler previous = XSetErrorHandler(ignoreXError);
    const Window found = findIn(display, DefaultRootWindow(display), title, pid);
    // Makes the server answer everything sent so far while errors are still being ignored.
    XSync(display, False);
    XSetErrorHandler(previous);
    return found;
}

long windowPixel(Display* display, Window window, int x, int y) {
    XErrorHandler previous = XSetErrorHandler(ignoreXError);
    // XGetImage waits for its reply, so an error, for example from a window that has closed,
    // arrives before the old handler returns.
    XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    XSetErrorHandler(previous);
    if (image == nullptr) {
        return -1;
    }
    // Keeps the 24 colour bits, so 0xFF0052AC becomes 0x0052AC. The result is never negative,
    // which leaves -1 free to report failure.
    const long pixel = static_cast<long>(XGetPixel(image, 0, 0) & 0xFFFFFF);
    XDestroyImage(image);
    return pixel;
}

// Sends the message a window manager sends for its close control. The program is asked and not
// forced, so the caller still has to wait for it to exit.
void requestClose(Display* display, Window window) {
    XErrorHandler previous = XSetErrorHandler(ignoreXError);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window.
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    XSetErrorHandler(previous);
}

}  // namespace xinput
