// What the X desktop tells a window before it is shown: the desktop's scale and the frame.
#include "devices/sdl/desktop.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/scale.h"

namespace platform::desktop {
namespace {

constexpr double STANDARD_DPI = 96.0;

// How long a window manager that offers to tell the frame it will put around a window may take
// to answer; generous, as a loaded machine may keep it waiting, and only such managers wait.
constexpr Uint32 FRAME_EXTENTS_WAIT_MS = 3000;
// More atoms than any window manager announces in _NET_SUPPORTED.
constexpr long MAX_SUPPORTED = 4096;

// The values of the 32-bit property `name` of `window` (format 32 comes as longs), at most
// `most`; none when the property is not set or has another type.
std::vector<long> propertyValues(Display* display, Window window, const char* name, Atom type,
                                 long most) {
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    std::vector<long> values;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, most, False,
                           type, &actualType, &format, &count, &remaining, &data) == Success &&
        data != nullptr) {
        if (format == 32 && actualType == type) {
            const auto* longs = reinterpret_cast<const long*>(data);
            values.assign(longs, longs + count);
        }
        XFree(data);
    }
    return values;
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
// follows the desktop conventions (announced by _NET_SUPPORTING_WM_CHECK on the root window,
// _NET_REQUEST_FRAME_EXTENTS among its _NET_SUPPORTED) tells them beforehand when asked, so
// the window can be mapped once, at its final size and place. Without a window manager there
// is no frame; one that does not offer this gives none.
FrameBorders measureFrame(SDL_Window* sdlWindow) {
    Display* display = nullptr;
    Window window = 0;
    if (!x11Window(sdlWindow, &display, &window)) {
        return FrameBorders{};
    }
    const Window root = DefaultRootWindow(display);
    const Atom request = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
    const std::vector<long> supported =
        propertyValues(display, root, "_NET_SUPPORTED", XA_ATOM, MAX_SUPPORTED);
    if (propertyValues(display, root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, 1).empty() ||
        std::find(supported.begin(), supported.end(), static_cast<long>(request)) ==
            supported.end()) {
        return FrameBorders{};
    }
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = window;
    message.xclient.message_type = request;
    message.xclient.format = 32;
    XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &message);
    XFlush(display);
    const Uint32 start = SDL_GetTicks();
    while (SDL_GetTicks() - start < FRAME_EXTENTS_WAIT_MS) {
        const std::vector<long> extents =
            propertyValues(display, window, "_NET_FRAME_EXTENTS", XA_CARDINAL, 4);
        if (extents.size() == 4) {
            return FrameBorders{extents[0], extents[1], extents[2], extents[3]};
        }
        SDL_Delay(1);
    }
    return FrameBorders{};
}

}  // namespace platform::desktop
