// What the X desktop tells a window before it is shown: the desktop's scale and the frame.
#pragma once

#include <SDL.h>

#include <optional>

namespace platform::desktop {

// The frame's width on each side of the window, in pixels.
struct FrameBorders {
    long left = 0;
    long right = 0;
    long top = 0;
    long bottom = 0;
};

// The X resource Xft.dpi divided by 96, held to the range of chosen scales; nothing when the
// window is not on X or the resource is not set to a positive number.
std::optional<double> xftScale(SDL_Window* window);

// The frame the window manager will put around the not yet shown `window`; none without a
// window manager, on another video driver, or when the manager does not answer in time.
FrameBorders measureFrame(SDL_Window* window);

}  // namespace platform::desktop
