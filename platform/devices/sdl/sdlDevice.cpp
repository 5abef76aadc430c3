// The SDL device: a real desktop window through SDL2, its events fed into the core.
#include <SDL.h>
// NOTE: SDL_syswm.h brings in Xlib, whose macros (None, Bool, Status) would clash with names
// in the headers below, so it comes last.

#include <fcntl.h>
#include <poll.h>

#include <algorithm>
#include <bitset>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

#include "devices/sdl/desktop.h"
#include "devices/sdl/messageBox.h"
#include "devices/sdl/wayland.h"
#include "core/device.h"
#include "core/pacing.h"
#include "core/scale.h"
#include "core/text.h"
#include "utf8.h"

#include <SDL_syswm.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace platform {
namespace {

// NOTE: A key that was already down when the window opened (an Escape or Enter still held from
// the launcher, or a key held while the window manager gave it the focus) reaches the window
// as X's automatic repeats, and SDL adds a press of its own for each key it finds down when the
// focus comes. Such a key must do nothing until it has been let go, so on X11 this layer keeps
// the X key codes that were down before the window had the keyboard.
struct HeldKeys {
    std::bitset<256> isHeld;          // down before the window had the keyboard, not let go since
    std::bitset<256> isPressedHere;   // pressed while the window had the keyboard
    bool isKeyPressSeen = false;      // an X key press came ahead of SDL's next key-down
    bool isDroppingKey = false;       // SDL's key-down and text of a held key's press are dropped
    // The last X key release, until the next key event tells whether it was a repeat's.
    bool isReleasePending = false;
    unsigned releasedCode = 0;
    Time releaseTime = 0;
};

struct SdlWindow {
    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr;
    // Used instead of the surface's own pixels when their format is not 0x00RRGGBB.
    std::vector<std::uint32_t> ownPixels;
    Framebuffer frame;
    bool isSurfaceLost = false;
    Display* x11Display = nullptr;  // SDL's connection when it draws through X11, else null
    wl_display* waylandDisplay = nullptr;  // SDL's connection when it draws through Wayland
    double scale = 1.0;  // chosen when the window opened
    HeldKeys heldKeys;   // X11 only
};

SdlWindow& sdl() {
    static SdlWindow state;
    return state;
}

// Hints, set before SDL starts, that keep it from doing what this layer does not need. False
// when the only display SDL could try is a compositor it would crash on.
bool setHints() {
    // NOTE: raylib 5.5 draws on X11 under Linux, so X11 comes first; Wayland follows where a
    // Wayland session names its display. Without this list SDL falls back to an invisible
    // "offscreen" window when no display is reachable, and the game runs for ever. Wayland is
    // left out without WAYLAND_DISPLAY, since libwayland then writes an error of its own when
    // XDG_RUNTIME_DIR is unset. SDL_VIDEODRIVER in the environment still wins over the hint,
    // so a compositor without a seat (see isCompositorWithoutSeat) that it names fails the
    // window at once.
    const char* waylandDisplay = std::getenv("WAYLAND_DISPLAY");
    const bool isWaylandNamed = waylandDisplay != nullptr && *waylandDisplay != '\0';
    const char* chosenDrivers = std::getenv("SDL_VIDEODRIVER");
    const bool isChosen = chosenDrivers != nullptr && *chosenDrivers != '\0';
    const bool isWaylandTried =
        isChosen ? std::string_view(chosenDrivers).find("wayland") != std::string_view::npos
                 : isWaylandNamed;
    const bool isSeatless = isWaylandTried && wayland::isCompositorWithoutSeat();
    if (isSeatless && isChosen) {
        return false;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, isWaylandNamed && !isSeatless ? "x11,wayland" : "x11");
    // A SIGINT or SIGTERM ends the program as a signal does, not as a close request.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // raylib leaves the screen saver alone.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    return true;
}

// NOTE: A program started with standard input, output or error closed gives the next
// descriptor it opens that number: the display's connection would take descriptor 2, and a
// message to standard error would go into the display's stream. /dev/null takes their place,
// lowest first, so each open gets the number that is missing.
void openClosedStandardDescriptors() {
    for (int descriptor = 0; descriptor <= 2; ++descriptor) {
        if (fcntl(descriptor, F_GETFD) == -1 && errno == EBADF) {
            open("/dev/null", O_RDWR);
        }
    }
}

// NOTE: SDL's Wayland driver reports the loss of its compositor as a quit request, so the game
// would end as if the player had closed it. Losing the X server ends the program in Xlib,
// with status 1 and a message; losing the compositor ends it likewise, with the message the
// program gives when it reaches no display (the same text as in main).
[[noreturn]] void endForLostDisplay() {
    std::fputs("Could not open the game window ...\n", stderr);
    std::_Exit(1);
}

// NOTE: Xlib's default error handler writes the failed request as it stands ("X Error of
// failed request: BadWindow ...") and ends the program. Another X client that destroys the
// game's window makes each later request on it fail so; such an error ends the game as a lost
// display does, with the window message. Any other error goes on to the handler that was
// there before (SDL's, which ends in Xlib's).
XErrorHandler previousXErrorHandler = nullptr;
Window gameXWindow = 0;

int handleXError(Display* display, XErrorEvent* error) {
    if (gameXWindow != 0 && error->resourceid == gameXWindow &&
        (error->error_code == BadWindow || error->error_code == BadDrawable)) {
        endForLostDisplay();
    }
    return previousXErrorHandler != nullptr ? previousXErrorHandler(display, error) : 0;
}

// NOTE: SDL's video start-up connects to the D-Bus session bus, which this layer never uses.
// Without DBUS_SESSION_BUS_ADDRESS libdbus would "autolaunch" one: it forks and runs
// dbus-launch, which may leave a bus daemon behind, and costs milliseconds of start-up. An
// address of an unknown kind makes that connection fail at once. A bus that is really there
// (the variable set) is left alone.
void keepDbusFromAutolaunching() {
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
}

// NOTE: SDL numbers the buttons 1 left, 2 middle, 3 right; raylib has MOUSE_BUTTON_LEFT 0,
// MOUSE_BUTTON_RIGHT 1 and MOUSE_BUTTON_MIDDLE 2. Other buttons give -1.
int raylibButton(Uint8 sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT:
        return MOUSE_BUTTON_LEFT;
    case SDL_BUTTON_RIGHT:
        return MOUSE_BUTTON_RIGHT;
    case SDL_BUTTON_MIDDLE:
        return MOUSE_BUTTON_MIDDLE;
    default:
        return -1;
    }
}

// NOTE: SDL hands typed text over as UTF-8 strings, several characters at a time; raylib's
// queue holds one code point per character. Bytes that are not valid UTF-8 are skipped.
void feedTypedText(const char* text) {
    std::string_view rest(text);
    while (!rest.empty()) {
        char32_t character = 0;
        rest.remove_prefix(decodeUtf8(rest, &character));
        if (character != NOT_UTF8) {
            feedCharacter(static_cast<int>(character));
        }
    }
}

// The exit key is Escape as the current layout has it (SDL's key code, not its scancode), so
// a key remapped to Escape quits and the key that then types something else does not.
// NOTE: On X11, SDL 2.26 gives two keys swapped by the layout (caps:swapescape) the same
// scancode and so the same key code, Escape for both; there the key's symbol is taken from
// X's own event instead (see feedX11Event).
bool isCloseKey(const SDL_KeyboardEvent& key) {
    return key.keysym.sym == SDLK_ESCAPE;
}

// NOTE: raylib's KEY_* values are GLFW's key codes, not SDL's. The key code (keysym.sym) is
// taken rather than the scancode, so the keys follow the keyboard's layout. Keys the game
// does not read give KEY_NULL.
int raylibKey(SDL_Keycode key) {
    switch (key) {
    case SDLK_ESCAPE:
        return KEY_ESCAPE;
    case SDLK_RETURN:
        return KEY_ENTER;
    case SDLK_KP_ENTER:
        return KEY_KP_ENTER;
    case SDLK_BACKSPACE:
        return KEY_BACKSPACE;
    case SDLK_RIGHT:
        return KEY_RIGHT;
    case SDLK_LEFT:
        return KEY_LEFT;
    case SDLK_DOWN:
        return KEY_DOWN;
    case SDLK_UP:
        return KEY_UP;
    case SDLK_n:
        return KEY_N;
    case SDLK_F1:
        return KEY_F1;
    case SDLK_LCTRL:
        return KEY_LEFT_CONTROL;
    case SDLK_RCTRL:
        return KEY_RIGHT_CONTROL;
    default:
        return KEY_NULL;
    }
}

// NOTE: SDL sends the system's key repeat as further key-downs marked `repeat`; they keep the
// key down and count as raylib's repeats, so a held key repeats at the player's own settings.
// On X11, SDL also takes a release followed within 2 ms by a press of the same key for a
// repeat (it drops the release); the core shows that repeat in a frame of its own, so such
// a quick second press of an arrow still moves.
void feedKeyEvent(const SDL_KeyboardEvent& event) {
    const int key = raylibKey(event.keysym.sym);
    if (event.type == SDL_KEYUP) {
        feedKey(key, false);
    } else if (event.repeat != 0) {
        feedKeyRepeat(key);
    } else {
        feedKey(key, true);
    }
}

// NOTE: SDL's pointer positions are in the window's own pixels; the core maps them to the
// game's logical pixels through the window's scaling. Every position from SDL comes in here.
void feedPointer(Sint32 x, Sint32 y) {
    feedMousePosition(static_cast<float>(x), static_cast<float>(y));
}

// NOTE: A release that happens while the window is minimised or unmapped never reaches SDL,
// which then goes on believing the button held: its motion events carry it as down, and it
// drops the next real press as a repeat. The X server's own pointer state (which
// SDL_GetGlobalMouseState reads on X11) knows better once the window is back, and the presses
// and releases themselves are taken from X's events, which SDL hands over before judging them.
void feedButtonsFromSystem() {
    const Uint32 held = SDL_GetGlobalMouseState(nullptr, nullptr);
    for (const Uint8 button : {Uint8{SDL_BUTTON_LEFT}, Uint8{SDL_BUTTON_MIDDLE}, Uint8{SDL_BUTTON_RIGHT}}) {
        feedButtonStateOnShow(raylibButton(button), (held & SDL_BUTTON(button)) != 0);
    }
}

bool isX11KeyOrButton(const SDL_SysWMmsg& message) {
    const int type = message.msg.x11.event.type;
    return message.subsystem == SDL_SYSWM_X11 && (type == KeyPress || type == KeyRelease ||
                                                  type == ButtonPress || type == ButtonRelease);
}

// NOTE: SDL hands over every X event once asked for any, the input extension's raw events
// included, which come for every pointer motion anywhere on the screen; each would end the
// idle wait for nothing. So only the events that feedX11Event reads reach the queue.
int keepX11KeysAndButtons(void*, SDL_Event* event) {
    return event->type != SDL_SYSWMEVENT || isX11KeyOrButton(*event->syswm.msg) ? 1 : 0;
}

// Adds the keys that are down now and were not pressed in the window to the held ones.
void takeHeldKeys(Display* display, HeldKeys& keys) {
    char down[32] = {};
    XQueryKeymap(display, down);
    for (int code = 0; code < 256; ++code) {
        if ((down[code / 8] >> (code % 8) & 1) != 0 && !keys.isPressedHere[code]) {
            keys.isHeld[code] = true;
        }
    }
}

// NOTE: Without detectable auto-repeat, X sends each repeat of a held key as a release and a
// press of the same time; SDL takes a press of the same key code that follows within 2 ms for
// a repeat, and so does this layer. So a release lets its key go only once the next key event,
// `next`, shows that it was not a repeat's; a later press of that key is such an event too.
void settleRelease(HeldKeys& keys, const XKeyEvent& next) {
    if (!keys.isReleasePending) {
        return;
    }
    const bool isRepeat = next.type == KeyPress && next.keycode % 256 == keys.releasedCode &&
                          next.time - keys.releaseTime < 2;
    if (!isRepeat) {
        keys.isHeld[keys.releasedCode] = false;
        keys.isPressedHere[keys.releasedCode] = false;
    }
    keys.isReleasePending = false;
}

// X's own key and button events, as SDL hands them over ahead of its own.
void feedX11Event(const SDL_SysWMmsg& message) {
    if (message.subsystem != SDL_SYSWM_X11) {
        return;
    }
    XEvent event = message.msg.x11.event;
    HeldKeys& keys = sdl().heldKeys;
    if (event.type == KeyPress || event.type == KeyRelease) {
        settleRelease(keys, event.xkey);
    }
    if (event.type == KeyRelease) {
        keys.isReleasePending = true;
        keys.releasedCode = event.xkey.keycode % 256;
        keys.releaseTime = event.xkey.time;
        return;
    }
    if (event.type == KeyPress) {
        const unsigned code = event.xkey.keycode % 256;
        keys.isKeyPressSeen = true;
        keys.isDroppingKey = keys.isHeld[code];
        if (keys.isDroppingKey) {
            return;
        }
        keys.isPressedHere[code] = true;
        KeySym symbol = NoSymbol;
        char text[8];
        XLookupString(&event.xkey, text, sizeof text, &symbol, nullptr);
        if (symbol == XK_Escape) {
            feedCloseRequest();
        }
        return;
    }
    if (event.type != ButtonPress && event.type != ButtonRelease) {
        return;
    }
    // X numbers the buttons as SDL does: 1 left, 2 middle, 3 right (4 and up are the wheel).
    if (event.xbutton.button > SDL_BUTTON_RIGHT) {
        return;
    }
    feedPointer(event.xbutton.x, event.xbutton.y);
    feedMouseButton(raylibButton(static_cast<Uint8>(event.xbutton.button)), event.type == ButtonPress);
}

// ---- Scale ------------------------------------------------------------------------------

// The desktop's scale: Xft.dpi / 96, else GDK_SCALE, else 1.
double desktopScale(SDL_Window* window) {
    if (const std::optional<double> xft = desktop::xftScale(window); xft) {
        return *xft;
    }
    return parseScale(std::getenv("GDK_SCALE")).value_or(1.0);
}

// Gives the window the logical width x height at `scale` and puts it, its frame included, in
// the middle of `usable` (or at its top-left corner when it is larger).
void placeWindow(SDL_Window* window, int width, int height, double scale, const SDL_Rect& usable,
                 const desktop::FrameBorders& borders) {
    const int deviceWidth = toDevice(scale, 0, width);
    const int deviceHeight = toDevice(scale, 0, height);
    SDL_SetWindowSize(window, deviceWidth, deviceHeight);
    const long outerWidth = deviceWidth + borders.left + borders.right;
    const long outerHeight = deviceHeight + borders.top + borders.bottom;
    // NOTE: a window manager puts the frame's top-left corner where an unmapped window asks to
    // be (its gravity is north-west), and SDL knows no borders before the window is shown.
    const auto x = static_cast<int>(usable.x + std::max(0L, (usable.w - outerWidth) / 2));
    const auto y = static_cast<int>(usable.y + std::max(0L, (usable.h - outerHeight) / 2));
    SDL_SetWindowPosition(window, x, y);
}

// Takes the window surface as the framebuffer: its own pixels when they are 0x00RRGGBB,
// else a separate buffer converted when shown.
bool acquireSurface(SdlWindow& state) {
    state.surface = SDL_GetWindowSurface(state.window);
    if (state.surface == nullptr) {
        return false;
    }
    SDL_Surface* surface = state.surface;
    if (surface->format->format == SDL_PIXELFORMAT_RGB888 && surface->pitch % 4 == 0) {
        state.ownPixels.clear();
        state.frame = Framebuffer{static_cast<std::uint32_t*>(surface->pixels), surface->w,
                                  surface->h, surface->pitch / 4};
    } else {
        state.ownPixels.assign(static_cast<std::size_t>(surface->w) * surface->h, 0);
        state.frame = Framebuffer{state.ownPixels.data(), surface->w, surface->h, surface->w};
    }
    state.isSurfaceLost = false;
    return true;
}

// Picks the window's scale: GLYPHGRID_SCALE when it is readable, else the desktop's scale held
// to what fits the usable area of the window's display with the window's frame; then shows
// the window at that size inside the usable area.
void chooseScaleAndPlace(SdlWindow& state, int width, int height) {
    const int display = std::max(0, SDL_GetWindowDisplayIndex(state.window));
    SDL_Rect usable{0, 0, width, height};
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0 || usable.w < 1 || usable.h < 1) {
        usable = SDL_Rect{0, 0, width, height};
    }
    const desktop::FrameBorders borders = desktop::measureFrame(state.window);
    if (const std::optional<double> asked = parseScale(std::getenv("GLYPHGRID_SCALE")); asked) {
        state.scale = *asked;
    } else {
        const long areaWidth = usable.w - borders.left - borders.right;
        const long areaHeight = usable.h - borders.top - borders.bottom;
        state.scale = std::min(desktopScale(state.window),
                               fitScale(width, height, static_cast<int>(std::max(1L, areaWidth)),
                                        static_cast<int>(std::max(1L, areaHeight))));
    }
    placeWindow(state.window, width, height, state.scale, usable, borders);
    SDL_ShowWindow(state.window);
}

// The desktop's window: SDL2's window surface as the framebuffer, and SDL's and X's events.
class SdlDevice final : public Device {
public:
    bool openWindow(int width, int height, const char* title) override;
    void closeWindow() override;
    void readInput() override;
    Framebuffer framebuffer() override;
    double openedScale() override;
    bool monitorSize(int monitor, int* width, int* height) override;
    void present(const ClipRect& area) override;
    void waitForEvent() override;
    double nowSeconds() override { return monotonicSeconds(); }
    void sleepUntil(double seconds) override { sleepUntilSeconds(seconds); }
};

bool SdlDevice::openWindow(int width, int height, const char* title) {
    SdlWindow& state = sdl();
    openClosedStandardDescriptors();
    if (!setHints()) {
        return false;
    }
    keepDbusFromAutolaunching();
    // The frame is drawn in memory; a plain window surface needs no renderer or OpenGL.
    // NOTE: With framebuffer acceleration off, Wayland and X screens of depth 30 give no window
    // surface; SDL decides this once per start of its video part, so the second try starts it
    // again with acceleration, where SDL shows the surface through a texture of its renderer.
    for (const char* acceleration : {"0", "1"}) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, acceleration);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            break;
        }
        // Hidden until it has its size, so that the window manager places it at that size.
        state.window = SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                        width, height, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
        // NOTE: The surface is asked for while the window is still hidden: a try that gets none
        // must not show its window, which would flash on the screen and vanish again.
        const bool hasSurface =
            state.window != nullptr && SDL_GetWindowSurface(state.window) != nullptr;
        if (hasSurface) {
            chooseScaleAndPlace(state, width, height);
        }
        if (hasSurface && acquireSurface(state)) {
            SDL_SysWMinfo info;
            SDL_VERSION(&info.version);
            if (SDL_GetWindowWMInfo(state.window, &info) == SDL_TRUE) {
                if (info.subsystem == SDL_SYSWM_X11) {
                    state.x11Display = info.info.x11.display;
                    gameXWindow = info.info.x11.window;
                    // SDL puts its own handler back when its video part ends.
                    const XErrorHandler previous = XSetErrorHandler(handleXError);
                    if (previous != handleXError) {
                        previousXErrorHandler = previous;
                    }
                    state.heldKeys = HeldKeys{};
                    takeHeldKeys(state.x11Display, state.heldKeys);
                } else if (info.subsystem == SDL_SYSWM_WAYLAND) {
                    state.waylandDisplay = info.info.wl.display;
                }
            }
            SDL_SetEventFilter(keepX11KeysAndButtons, nullptr);
            SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
            // From here on a message is the game's own, with its window to show it.
            messageBox::endCapture();
            return true;
        }
        if (state.window != nullptr) {
            SDL_DestroyWindow(state.window);
            state.window = nullptr;
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    closeWindow();
    return false;
}

// The display's whole size, as the video mode gives it. Without a window SDL's video part is
// started for the question and ended again, so that openWindow still starts it under its own
// hints.
bool SdlDevice::monitorSize(int monitor, int* width, int* height) {
    SdlWindow& state = sdl();
    const bool isStarted = state.window != nullptr;
    if (!isStarted) {
        openClosedStandardDescriptors();
        if (!setHints()) {
            return false;
        }
        keepDbusFromAutolaunching();
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            return false;
        }
    }
    SDL_Rect bounds{0, 0, 0, 0};
    const bool isKnown = monitor < SDL_GetNumVideoDisplays() &&
                         SDL_GetDisplayBounds(monitor, &bounds) == 0;
    if (!isStarted) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    *width = bounds.w;
    *height = bounds.h;
    return isKnown;
}

void SdlDevice::closeWindow() {
    SdlWindow& state = sdl();
    if (state.window != nullptr) {
        SDL_DestroyWindow(state.window);
    }
    state.window = nullptr;
    state.x11Display = nullptr;
    gameXWindow = 0;
    state.waylandDisplay = nullptr;
    state.surface = nullptr;
    state.frame = Framebuffer{};
    state.ownPixels.clear();
    SDL_Quit();
}

void SdlDevice::readInput() {
    SdlWindow& state = sdl();
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        switch (event.type) {
        case SDL_QUIT:
            if (wayland::isConnectionLost(state.waylandDisplay)) {
                endForLostDisplay();
            }
            feedCloseRequest();
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                feedCloseRequest();
            } else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                state.isSurfaceLost = true;
                feedExpose();
            } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED) {
                feedExpose();
            } else if (event.window.event == SDL_WINDOWEVENT_SHOWN ||
                       event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                       event.window.event == SDL_WINDOWEVENT_ENTER) {
                feedButtonsFromSystem();
                if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && state.x11Display != nullptr) {
                    takeHeldKeys(state.x11Display, state.heldKeys);
                }
            }
            break;
        case SDL_SYSWMEVENT:
            feedX11Event(*event.syswm.msg);
            break;
        case SDL_KEYDOWN:
            if (state.x11Display != nullptr) {
                // On X11 a key-down of a real press follows X's own press; one without it is
                // SDL's own for a key it found down when the focus came.
                const bool isReal = state.heldKeys.isKeyPressSeen && !state.heldKeys.isDroppingKey;
                state.heldKeys.isKeyPressSeen = false;
                if (!isReal) {
                    break;
                }
            } else if (isCloseKey(event.key)) {
                feedCloseRequest();
            }
            feedKeyEvent(event.key);
            break;
        case SDL_KEYUP:
            feedKeyEvent(event.key);
            break;
        case SDL_MOUSEMOTION:
            // Its button state is SDL's belief, which a missed release leaves wrong (see
            // feedButtonsFromSystem), so only the position is taken.
            feedPointer(event.motion.x, event.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // On X11 every change comes from X's own event (see feedButtonsFromSystem), which
            // SDL handed over just before this one, so only another display's count here.
            if (state.x11Display == nullptr) {
                feedPointer(event.button.x, event.button.y);
                feedMouseButton(raylibButton(event.button.button),
                                event.type == SDL_MOUSEBUTTONDOWN);
            }
            break;
        case SDL_TEXTINPUT:
            if (!state.heldKeys.isDroppingKey) {
                feedTypedText(event.text.text);
            }
            break;
        default:
            break;
        }
    }
}

void SdlDevice::waitForEvent() {
    // SDL's marker that ends a poll cycle is no event: left in the queue it would end the
    // wait at once, or the next poll ahead of the event that woke it.
    SDL_FlushEvent(SDL_POLLSENTINEL);
    Display* display = sdl().x11Display;
    if (display == nullptr) {
        // NOTE: With only the video part started, SDL 2.26 blocks here on the display's
        // connection instead of polling.
        SDL_WaitEvent(nullptr);
        SDL_FlushEvent(SDL_POLLSENTINEL);
        return;
    }
    // NOTE: On X11, SDL's own wait sends its window a wake-up message over a second
    // connection for each event that arrives; when Escape closes the window right after, the
    // message may reach the server after the window is gone, and Xlib ends the program over
    // the error. So the wait is on the connection itself: X's events are read into SDL's
    // queue until one gives an event there.
    SDL_PumpEvents();
    while (!SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) {
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        if (XPending(display) == 0 && poll(&connection, 1, -1) < 0 && errno != EINTR) {
            return;
        }
        SDL_PumpEvents();
    }
}

Framebuffer SdlDevice::framebuffer() {
    SdlWindow& state = sdl();
    if (state.isSurfaceLost && state.window != nullptr && !acquireSurface(state)) {
        state.frame = Framebuffer{};
    }
    return state.frame;
}

double SdlDevice::openedScale() {
    return sdl().scale;
}

void SdlDevice::present(const ClipRect& area) {
    SdlWindow& state = sdl();
    if (state.surface == nullptr || isEmpty(area)) {
        return;
    }
    SDL_Surface* surface = state.surface;
    if (state.frame.pixels != surface->pixels) {
        const int bytesPerPixel = surface->format->BytesPerPixel;
        const std::uint32_t* from =
            state.frame.pixels + static_cast<std::ptrdiff_t>(area.top) * state.frame.pitch + area.left;
        auto* to = static_cast<std::uint8_t*>(surface->pixels) +
                   static_cast<std::ptrdiff_t>(area.top) * surface->pitch + area.left * bytesPerPixel;
        SDL_ConvertPixels(area.right - area.left, area.bottom - area.top, SDL_PIXELFORMAT_RGB888, from,
                          state.frame.pitch * 4, surface->format->format, to, surface->pitch);
    }
    const SDL_Rect rect{area.left, area.top, area.right - area.left, area.bottom - area.top};
    SDL_UpdateWindowSurfaceRects(state.window, &rect, 1);
}

}  // namespace

Device& windowDevice() {
    static SdlDevice device;
    return device;
}

}  // namespace platform
