// What the Wayland compositor tells the SDL device: whether it offers an input seat before SDL
// starts, and whether its connection was lost.
#include "devices/sdl/wayland.h"

#include <wayland-client.h>

#include <cstdint>
#include <cstring>

namespace platform::wayland {
namespace {

void noteGlobal(void* data, wl_registry*, std::uint32_t, const char* interface, std::uint32_t) {
    if (std::strcmp(interface, wl_seat_interface.name) == 0) {
        *static_cast<bool*>(data) = true;
    }
}

void forgetGlobal(void*, wl_registry*, std::uint32_t) {}

}  // namespace

// NOTE: SDL 2.26 dereferences the compositor's seat while it starts its Wayland driver, and
// crashes on a compositor that has none (a headless weston). The compositor lists its seats
// among the globals it announces on a fresh connection, which one round trip collects.
bool isCompositorWithoutSeat() {
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        return false;
    }
    bool hasSeat = false;
    bool isAnswered = false;
    wl_registry* registry = wl_display_get_registry(display);
    if (registry != nullptr) {
        static const wl_registry_listener listener{noteGlobal, forgetGlobal};
        wl_registry_add_listener(registry, &listener, &hasSeat);
        isAnswered = wl_display_roundtrip(display) >= 0;
        wl_registry_destroy(registry);
    }
    wl_display_disconnect(display);
    return isAnswered && !hasSeat;
}

bool isConnectionLost(wl_display* display) {
    return display != nullptr && wl_display_get_error(display) != 0;
}

}  // namespace platform::wayland
