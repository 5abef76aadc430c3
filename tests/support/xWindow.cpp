// Real X windows for the window tests and the benchmarks: window search by title, pixels, the
// close message, and the pointer and keys through XTest or xdotool.
#include "xWindow.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>

// Drives and observes real X windows from a test process. For XTest input a forked child serves
// requests: each input function fills a Request, and ask sends it down one pipe and blocks on the
// other until the child answers. The child remembers the origin of the window found last, so
// findWindow has to come before pointer moves. Searching, closing and capturing run in the caller
// on its own Display and swap Xlib's process-wide error handler meanwhile, since a window may
// vanish at any moment. The xdotool path is separate and spawns a program for each call.
extern char** environ;

namespace xwindow {
namespace {

// The child spends this time inside a single request, so findWindow can block its caller for the
// whole span.
constexpr int FIND_TIMEOUT_MS = 5000;

enum class RequestKind { FindWindow, Move, Button, Type, Key, Quit };

// Crosses the pipe as raw bytes, which works because the child is a fork with the same memory
// layout. Keep it free of pointers and of types that own memory.
struct Request {
    RequestKind kind = RequestKind::Quit;
    // For Button this holds the state instead of a position: 1 pressed, 0 released.
    int x = 0;
    int y = 0;
    unsigned long keysym = 0;
    char text[64] = {};
};

// A pipe may take fewer bytes than offered, so the loop goes on from where the last write ended.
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

// read gives 0 once all writing ends of the pipe are closed; that false result ends the child's
// loop when the parent has gone.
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
    // The chain stops at the first failure, so nothing is written without a child and no answer is
    // awaited for a request that was not sent.
    return driver.pid > 0 && writeAll(driver.requestFd, &request, sizeof request) &&
           readAll(driver.replyFd, &isDone, sizeof isDone) && isDone == 1;
}

// Xlib's default handler ends the process on an error, which a window destroyed in the middle of a
// search would trigger.
int ignoreXError(Display*, XErrorEvent*) { return 0; }

// X errors arrive later than the call that caused them, so users set this to 0 first, call XSync,
// and only then read it.
int lastXError = 0;

int recordXError(Display*, XErrorEvent* event) {
    lastXError = event->error_code;
    return 0;
}

// The text property `name` of `window`, "" when it has none.
std::string textProperty(Display* display, Window window, Atom name) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    std::string text;
    // The length 1024 counts 32-bit units, so at most 4096 bytes of the property are read.
    if (name != None &&
        XGetWindowProperty(display, window, name, 0, 1024, False, AnyPropertyType, &type,
                           &format, &count, &remaining, &data) == Success &&
        data != nullptr) {
        // Format 8 means single bytes; a property of 16-bit or 32-bit items is not text and gives
        // "".
        if (format == 8) {
            text.assign(reinterpret_cast<const char*>(data), count);
        }
    }
    if (data != nullptr) {
        XFree(data);
    }
    return text;
}

// How far to shift a pixel's bits under `mask` right to leave the channel's top 8 bits, so
// that screens of depth 30 (10 bits a channel) read as 8-bit colours too.
int shiftOf(unsigned long mask) {
    int shift = 0;
    while (mask != 0 && (mask & 1UL) == 0) {
        mask >>= 1;
        ++shift;
    }
    int bits = 0;
    for (; mask != 0; mask >>= 1) {
        ++bits;
    }
    // Mask 0xFF0000 has 16 low zeros and 8 bits, so the shift is 16. Mask 0x3FF00000 has 20 zeros
    // and 10 bits, so it is 22, dropping the channel's two lowest bits. A channel narrower than 8
    // bits is moved down but not scaled up.
    return bits > 8 ? shift + bits - 8 : shift;
}

// The _NET_WM_PID of `window`, or 0.
long windowPid(Display* display, Window window) {
    // True asks for the atom only if it exists already; if it does not, no window can carry the
    // property.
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
        // Xlib hands out format 32 items as longs, even where a long has 64 bits, hence the cast
        // below.
        if (format == 32 && count == 1) {
            pid = *reinterpret_cast<long*>(data);
        }
    }
    if (data != nullptr) {
        XFree(data);
    }
    return pid;
}

// Searches depth first, because a window manager may put a program's window inside a frame of its
// own, so that it is no longer a direct child of the root. A window is tested before its
// descendants.
Window findIn(Display* display, Window parent, const char* title, long pid) {
    Window root = 0;
    Window parentOfParent = 0;
    Window* children = nullptr;
    unsigned int childCount = 0;
    if (XQueryTree(display, parent, &root, &parentOfParent, &children, &childCount) == 0) {
        return 0;
    }
    Window found = 0;
    for (unsigned int i = 0; i < childCount && found == 0; ++i) {
        XWindowAttributes attributes;
        // The title is compared first, so the further questions go to the server only for a match.
        // IsViewable also requires every ancestor to be mapped.
        if (titleOf(display, children[i]) == title &&
            XGetWindowAttributes(display, children[i], &attributes) != 0 &&
            attributes.map_state == IsViewable &&
            (pid <= 0 || windowPid(display, children[i]) == pid)) {
            found = children[i];
        }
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
    // The nanoseconds must stay below one second, so 1500 ms becomes 1 s and 500000000 ns.
    const timespec pause{ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&pause, nullptr);
}

// The child's side: one X connection, one request at a time.
[[noreturn]] void serveRequests(int requestFd, int replyFd) {
    // Opened after the fork, so that the child has a connection of its own; two processes writing
    // to one Xlib connection would mix up its stream.
    Display* display = XOpenDisplay(nullptr);
    XSetErrorHandler(ignoreXError);
    Window window = 0;
    int originX = 0;
    int originY = 0;
    Request request;
    while (readAll(requestFd, &request, sizeof request)) {
        // Without a display a request is still answered, with 0, so that ask returns false rather
        // than waiting forever.
        int isDone = display != nullptr ? 1 : 0;
        if (display != nullptr) {
            switch (request.kind) {
                case RequestKind::FindWindow: {
                    window = waitForTopWindow(display, request.text, FIND_TIMEOUT_MS);
                    Window child = 0;
                    // Converts the window's own (0, 0) to root coordinates. The origin is measured
                    // only here, so after the window has moved, findWindow must run again.
                    isDone = window != 0 &&
                             XTranslateCoordinates(display, window, DefaultRootWindow(display), 0,
                                                   0, &originX, &originY, &child) != 0;
                    if (isDone == 1) {
                        XSetInputFocus(display, window, RevertToParent, CurrentTime);
                    }
                    break;
                }
                case RequestKind::Move:
                    // XTest wants root coordinates: with the origin at (100, 50), a request for
                    // (10, 20) goes to (110, 70). Screen -1 is the one the pointer is on.
                    XTestFakeMotionEvent(display, -1, originX + request.x, originY + request.y,
                                         CurrentTime);
                    break;
                case RequestKind::Button:
                    XTestFakeButtonEvent(display, 1, request.x != 0 ? True : False, CurrentTime);
                    break;
                case RequestKind::Type:
                    for (const char* c = request.text; *c != '\0'; ++c) {
                        // XStringToKeysym expects a keysym's name, which for a letter or digit is
                        // the character itself; most other characters have longer names, such as
                        // "space".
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
                    _exit(0);
            }
            // Once the server has answered, it has also sent the events to the game.
            XSync(display, False);
        }
        if (!writeAll(replyFd, &isDone, sizeof isDone)) {
            break;
        }
    }
    // _exit skips the exit handlers and stdio buffers copied from the parent, which would
    // otherwise run or be flushed a second time.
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
    // The first pipe is already open here, so both its ends are closed before giving up.
    if (pipe(replyPipe) != 0) {
        close(requestPipe[0]);
        close(requestPipe[1]);
        return driver;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        // If the child kept this writing end, its own copy would hold the request pipe open and it
        // would never see the parent go.
        close(requestPipe[1]);
        close(replyPipe[0]);
        // Does not return, so everything below runs in the parent only.
        serveRequests(requestPipe[0], replyPipe[1]);
    }
    close(requestPipe[0]);
    close(replyPipe[1]);
    driver.pid = pid;
    driver.requestFd = requestPipe[1];
    driver.replyFd = replyPipe[0];
    // After a failed fork there is no child to stop, but this closes both pipe ends and resets the
    // driver.
    if (pid < 0) {
        stopInputDriver(driver);
    }
    return driver;
}

void stopInputDriver(InputDriver& driver) {
    if (driver.pid > 0) {
        Request request;
        request.kind = RequestKind::Quit;
        // Quit gets no answer, so it is written directly instead of through ask; waitpid then
        // waits for the child's end and leaves no zombie.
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
    // Back to -1 in each field, so a second call does nothing.
    driver = InputDriver{};
}

bool findWindow(InputDriver& driver, const char* title) {
    Request request;
    request.kind = RequestKind::FindWindow;
    // Copies at most 63 characters; the array starts zeroed, so the last byte remains 0.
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
    std::strncpy(request.text, text, sizeof request.text - 1);
    return ask(driver, request);
}

bool pressKey(InputDriver& driver, unsigned long keysym) {
    Request request;
    request.kind = RequestKind::Key;
    request.keysym = keysym;
    return ask(driver, request);
}

std::string titleOf(Display* display, Window window) {
    const std::string netName =
        textProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False));
    return netName.empty() ? textProperty(display, window, XA_WM_NAME) : netName;
}

Window findTopWindow(Display* display, const char* title, long pid) {
    XErrorHandler previous = XSetErrorHandler(ignoreXError);
    const Window found = findIn(display, DefaultRootWindow(display), title, pid);
    // Brings in any errors still on their way while the ignoring handler is installed; later they
    // would reach the caller's.
    XSync(display, False);
    XSetErrorHandler(previous);
    return found;
}

Window waitForTopWindow(Display* display, const char* title, int timeoutMs, long pid) {
    Window window = findTopWindow(display, title, pid);
    // Counts only the sleeps, not the time the searches take, so the real wait can be longer than
    // timeoutMs. With 10 ms there are up to three searches: one at once and one after each of two
    // sleeps. A timeout of 0 still searches once.
    for (int waited = 0; window == 0 && waited < timeoutMs; waited += 5) {
        sleepMs(5);
        window = findTopWindow(display, title, pid);
    }
    return window;
}

long windowPixel(Display* display, Window window, int x, int y) {
    XErrorHandler previous = XSetErrorHandler(ignoreXError);
    XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    XSetErrorHandler(previous);
    if (image == nullptr) {
        return -1;
    }
    // Keeps the low 24 bits, as a 32-bit visual can have alpha or unused bits above the colour.
    const long pixel = static_cast<long>(XGetPixel(image, 0, 0) & 0xFFFFFF);
    XDestroyImage(image);
    return pixel;
}

bool requestClose(Display* display, Window window) {
    XErrorHandler previous = XSetErrorHandler(recordXError);
    lastXError = 0;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the message goes to the client that created the window. It is only
    // a request: that program decides whether to close.
    const Status isSent = XSendEvent(display, window, False, NoEventMask, &event);
    // XSendEvent's result does not tell whether the window exists; that error comes from the
    // server, and XSync delivers it to recordXError before the check below.
    XSync(display, False);
    XSetErrorHandler(previous);
    return isSent != 0 && lastXError == 0;
}

std::pair<int, int> sizeOf(Display* display, Window window) {
    XErrorHandler previous = XSetErrorHandler(ignoreXError);
    XWindowAttributes attributes{};
    const Status isKnown = XGetWindowAttributes(display, window, &attributes);
    XSetErrorHandler(previous);
    if (isKnown == 0) {
        return {0, 0};
    }
    return {attributes.width, attributes.height};
}

int countPixels(const Shot& shot, int left, int top, int right, int bottom, Rgb colour) {
    int count = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            // contains must come first, since at does no bounds check.
            count += shot.contains(x, y) && shot.at(x, y) == colour ? 1 : 0;
        }
    }
    return count;
}

bool savePpm(const Shot& shot, const std::string& path) {
    std::ofstream file(path, std::ios::binary);
    // The binary PPM header gives width, height and the highest channel value; three raw bytes per
    // pixel follow, with no padding between rows.
    file << "P6\n" << shot.width << " " << shot.height << "\n255\n";
    for (const Rgb& pixel : shot.pixels) {
        file.put(static_cast<char>(pixel.r))
            .put(static_cast<char>(pixel.g))
            .put(static_cast<char>(pixel.b));
    }
    return static_cast<bool>(file);
}

std::optional<Shot> capture(Display* display, Window window) {
    const auto [width, height] = sizeOf(display, window);
    // An X window is at least 1 pixel wide, so 0 can only be sizeOf's sign for a window that is
    // gone.
    if (width == 0) {
        return std::nullopt;
    }
    XErrorHandler previous = XSetErrorHandler(recordXError);
    lastXError = 0;
    // The server refuses this with an error for a window that is not viewable, so the recording
    // handler is in place even though the size was just read.
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    XSync(display, False);
    XSetErrorHandler(previous);
    if (image == nullptr || lastXError != 0) {
        if (image != nullptr) {
            XDestroyImage(image);
        }
        return std::nullopt;
    }
    Shot shot{width, height, std::vector<Rgb>(static_cast<std::size_t>(width) * height)};
    const int redShift = shiftOf(image->red_mask);
    const int greenShift = shiftOf(image->green_mask);
    const int blueShift = shiftOf(image->blue_mask);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned long value = XGetPixel(image, x, y);
            // Same row order as Shot::at: in a shot 100 wide, pixel (3, 2) is at index 203.
            shot.pixels[static_cast<std::size_t>(y) * width + x] = {
                static_cast<std::uint8_t>((value & image->red_mask) >> redShift),
                static_cast<std::uint8_t>((value & image->green_mask) >> greenShift),
                static_cast<std::uint8_t>((value & image->blue_mask) >> blueShift)};
        }
    }
    XDestroyImage(image);
    return shot;
}

XdotoolResult xdotool(const std::vector<std::string>& args, int timeoutMs) {
    std::vector<std::string> words = {"xdotool"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        // argv points into the strings of words, so words must not change or go away before the
        // spawn.
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    int errPipe[2];
    // Close-on-exec keeps both pipe ends out of xdotool; the copy that dup2 makes as its standard
    // error lacks the flag and stays open.
    if (pipe2(errPipe, O_CLOEXEC) != 0) {
        return {false, "no pipe for xdotool's errors"};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
    pid_t pid = -1;
    const int error = posix_spawnp(&pid, "xdotool", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While the parent held this writing end, the read loop would never reach the end of the pipe.
    close(errPipe[1]);
    XdotoolResult result;
    if (error != 0) {
        close(errPipe[0]);
        result.errors = "could not start xdotool: " + std::string(std::strerror(error));
        return result;
    }
    // Its standard error closes when it ends; until then it is read as it comes.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    bool isTimedOut = false;
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd errors{errPipe[0], POLLIN, 0};
        // The remaining time is worked out anew on each pass, so steady output cannot stretch the
        // limit. It is tested before poll because a negative timeout would make poll wait without
        // end.
        if (left.count() <= 0 || poll(&errors, 1, static_cast<int>(left.count())) == 0) {
            isTimedOut = true;
            break;
        }
        char buffer[512];
        const ssize_t got = read(errPipe[0], buffer, sizeof buffer);
        if (got <= 0) {
            break;
        }
        result.errors.append(buffer, static_cast<std::size_t>(got));
    }
    close(errPipe[0]);
    if (isTimedOut) {
        // Must come before waitpid, which would otherwise block until xdotool ended by itself.
        kill(pid, SIGKILL);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // WEXITSTATUS has a meaning only after a normal exit, so WIFEXITED is tested first; an end by
    // a signal counts as not done.
    result.isDone = !isTimedOut && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (isTimedOut) {
        result.errors += "xdotool did not end within " + std::to_string(timeoutMs) + " ms";
    }
    return result;
}

}  // namespace xwindow
