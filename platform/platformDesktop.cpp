// What the X desktop tells about a window before it is shown: the desktop's scale and the
// frame that the window manager will put around the window.
#include "platformDesktop.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platformScale.h"

namespace platform::desktop {
namespace {

constexpr double STANDARD_DPI = 96.0;

// How long a window manager may take to tell the frame it will put around the window.
constexpr Uint32 FRAME_EXTENTS_WAIT_MS = 500;

// The window's _NET_FRAME_EXTENTS (left, right, top, bottom), when the window manager has set it.
std::optional<FrameBorders> frameExtents(Display* display, Window window) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    std::optional<FrameBorders> borders;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_FRAME_EXTENTS", False), 0, 4,
                           False, XA_CARDINAL, &type, &format, &count, &remaining,
                           &data) == Success &&
        data != nullptr) {
        if (format == 32 && count == 4) {
            const auto* values = reinterpret_cast<const long*>(data);
            borders = FrameBorders{values[0], values[1], values[2], values[3]};
        }
        XFree(data);
    }
    return borders;
}

// The connection and window of an SDL window on X11.
bool x11Window(SDL_Window* sdlWindow, Display** display, Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(sdlWindow, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return false;
    }
    *display = info.info.x11.display;
    *window = info.info.x11.window;
    return true;
}

}  // namespace

// NOTE: GTK and Qt take the desktop's scale from the X resource Xft.dpi (96 for a scale of 1),
// which SDL has no call for; it stands in the resource string the X server gave the display
// connection, one "name:\tvalue" a line.
std::optional<double> xftScale(SDL_Window* window) {
    Display* display = nullptr;
    Window xWindow = 0;
    if (!x11Window(window, &display, &xWindow)) {
        return std::nullopt;
    }
    const char* resources = XResourceManagerString(display);
    if (resources == nullptr) {
        return std::nullopt;
    }
    constexpr std::string_view NAME = "Xft.dpi:";
    std::string_view rest(resources);
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        std::string_view line = rest.substr(0, end);
        rest.remove_prefix(std::min(end + 1, rest.size()));
        if (line.substr(0, NAME.size()) != NAME) {
            continue;
        }
        line.remove_prefix(NAME.size());
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
            line.remove_prefix(1);
        }
        const std::string value(line);
        char* valueEnd = nullptr;
        const double dpi = std::strtod(value.c_str(), &valueEnd);
        if (valueEnd == value.c_str() || !std::isfinite(dpi) || dpi <= 0.0) {
            return std::nullopt;
        }
        return std::clamp(dpi / STANDARD_DPI, MIN_CHOSEN_SCALE, MAX_CHOSEN_SCALE);
    }
    return std::nullopt;
}

// NOTE: SDL knows the frame's borders only after the window is shown. A window manager that
// follows the desktop conventions (announced by _NET_SUPPORTING_WM_CHECK on the root window)
// tells them beforehand when asked with _NET_REQUEST_FRAME_EXTENTS, so the window can be mapped
// once, at its final size and place. Without a window manager there is no frame.
FrameBorders measureFrame(SDL_Window* sdlWindow) {
    Display* display = nullptr;
    Window window = 0;
    if (!x11Window(sdlWindow, &display, &window)) {
        return FrameBorders{};
    }
    const Window root = DefaultRootWindow(display);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    const bool hasManager =
        XGetWindowProperty(display, root, XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False),
                           0, 1, False, XA_WINDOW, &type, &format, &count, &remaining,
                           &data) == Success &&
        data != nullptr && count == 1;
    if (data != nullptr) {
        XFree(data);
    }
    if (!hasManager) {
        return FrameBorders{};
    }
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = window;
    request.xclient.message_type = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
    request.xclient.format = 32;
    XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
    XFlush(display);
    const Uint32 start = SDL_GetTicks();
    while (SDL_GetTicks() - start < FRAME_EXTENTS_WAIT_MS) {
        if (const std::optional<FrameBorders> borders = frameExtents(display, window); borders) {
            return *borders;
        }
        SDL_Delay(1);
    }
    return FrameBorders{};
}

}  // namespace platform::desktop
