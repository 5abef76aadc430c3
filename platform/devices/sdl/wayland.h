// What the Wayland compositor tells the SDL device: whether it offers an input seat before SDL
// starts, and whether its connection was lost.
#pragma once

struct wl_display;

namespace platform::wayland {

// Whether the compositor named by WAYLAND_DISPLAY (and XDG_RUNTIME_DIR) answers and offers no
// input seat. False when none answers: SDL then finds no display on its own.
bool isCompositorWithoutSeat();

// Whether the connection `display` to the compositor has failed (the compositor ended or
// closed it); no display counts as not lost.
bool isConnectionLost(wl_display* display);

}  // namespace platform::wayland
