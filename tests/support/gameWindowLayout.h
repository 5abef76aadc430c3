// What the real-window tests know of a game at scale 1: its layout in pixels, the second that
// pins its grid, and how long one step may take.
#pragma once

#include <chrono>

namespace gameWindow {

// The second that time() gives the game and the grid tool (2026-01-01 00:00:00 UTC); every
// other clock, the monotonic one that paces the frames included, runs on.
constexpr const char* PINNED_TIME = "1767225600";

// Generous, since the tests share a 2-core machine with other tests and may run under ASan.
constexpr auto STEP_DEADLINE = std::chrono::seconds(30);
constexpr auto POLL_PAUSE = std::chrono::milliseconds(10);

constexpr int SIDE = 20;      // squares per row and column
constexpr int SQUARE = 40;    // side of a square, pixels
constexpr int WIDTH = 800;    // window width
constexpr int GRID_TOP = 54;  // the banner's height

}  // namespace gameWindow
