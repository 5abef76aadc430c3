// The device-independent core of the platform: the raylib window, frame, drawing, input and
// collision calls, over the device chosen for the window.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platformDevice.h"
#include "platformPacing.h"
#include "platformText.h"
#include "raylib.h"

namespace platform {
namespace {

constexpr int BUTTON_COUNT = 3;
constexpr int EDGE_CAPACITY = 16;
constexpr int MAX_WINDOW_SIDE = 16384;
// Below this squared length (in square pixels) a segment is tested as its first point.
constexpr double MIN_SEGMENT_LENGTH_SQUARED = 1e-12;

// One mouse button. Each change that the device reports is queued as an edge, and each frame
// takes at most one edge, so a press and a release between two frames still show as one
// pressed frame followed by one released frame.
struct ButtonState {
    std::array<bool, EDGE_CAPACITY> edges{};  // the state after each queued change, oldest first
    int firstEdge = 0;
    int edgeCount = 0;
    bool isFedDown = false;  // the state after the latest reported change
    bool isDown = false;     // this frame
    bool wasDown = false;    // the frame before
};

// One draw call of the frame being built; texts live in the list's text store.
struct Command {
    DrawKind kind = DrawKind::Clear;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int endX = 0;
    int endY = 0;
    int fontSize = 0;
    std::uint32_t rgba = 0;
    std::uint32_t textStart = 0;
    std::uint32_t textLength = 0;

    bool operator==(const Command&) const = default;
};

// The draw calls of one frame. Cleared, not freed, between frames, so after the first frame
// it allocates nothing.
struct CommandList {
    std::vector<Command> commands;
    std::string text;

    void clear() {
        commands.clear();
        text.clear();
    }
    std::string_view textOf(const Command& command) const {
        return std::string_view(text).substr(command.textStart, command.textLength);
    }
};

struct Core {
    DeviceKind selectedDevice = DeviceKind::Sdl;
    DeviceKind device = DeviceKind::Sdl;
    bool isOpen = false;
    bool isCloseRequested = false;
    bool isPacingOn = true;
    FramePacer pacer;
    Framebuffer frame;
    int frameCount = 0;  // frames finished since InitWindow
    std::array<ButtonState, BUTTON_COUNT> buttons{};
    Vector2 mouse{0.0f, 0.0f};
    std::array<int, CHARACTERS_PER_FRAME> characters{};
    int characterCount = 0;
    int charactersRead = 0;
    CommandList current;
    CommandList previous;     // what the framebuffer shows
    bool mustShowWhole = true;  // no previous frame, or the window lost its contents
};

Core& core() {
    static Core state;
    return state;
}

Color colorOf(std::uint32_t rgba) {
    return Color{static_cast<unsigned char>(rgba >> 24), static_cast<unsigned char>(rgba >> 16),
                 static_cast<unsigned char>(rgba >> 8), static_cast<unsigned char>(rgba)};
}

std::uint32_t rgbaOf(Color color) {
    return (std::uint32_t{color.r} << 24) | (std::uint32_t{color.g} << 16) |
           (std::uint32_t{color.b} << 8) | color.a;
}

double now() {
    return core().device == DeviceKind::Recording ? recordingDevice::nowSeconds() : monotonicSeconds();
}

void sleepUntil(double seconds) {
    if (core().device == DeviceKind::Recording) {
        recordingDevice::sleepUntil(seconds);
    } else {
        sleepUntilSeconds(seconds);
    }
}

// ---- Input ------------------------------------------------------------------------------

void resetInput() {
    Core& state = core();
    state.buttons = {};
    state.mouse = Vector2{0.0f, 0.0f};
    state.characterCount = 0;
    state.charactersRead = 0;
    state.isCloseRequested = false;
}

// Reads the input of the next frame: everything the device reports since the last call.
void sampleInput() {
    Core& state = core();
    // Characters not taken during a frame are dropped with it.
    state.characterCount = 0;
    state.charactersRead = 0;
    if (state.device == DeviceKind::Recording) {
        recordingDevice::readInput(state.frameCount);
    } else {
        sdlDevice::readInput();
    }
    for (ButtonState& button : state.buttons) {
        button.wasDown = button.isDown;
        if (button.edgeCount > 0) {
            button.isDown = button.edges[static_cast<std::size_t>(button.firstEdge)];
            button.firstEdge = (button.firstEdge + 1) % EDGE_CAPACITY;
            --button.edgeCount;
        }
    }
}

const ButtonState* buttonState(int button) {
    if (button < 0 || button >= BUTTON_COUNT) {
        return nullptr;
    }
    return &core().buttons[static_cast<std::size_t>(button)];
}

// ---- Drawing ----------------------------------------------------------------------------

ClipRect boxOf(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom) {
    auto clampSide = [](std::int64_t value) {
        return static_cast<int>(std::clamp<std::int64_t>(value, -1, MAX_WINDOW_SIDE + 1));
    };
    return ClipRect{clampSide(left), clampSide(top), clampSide(right), clampSide(bottom)};
}

// The pixels that `command` may change, clipped to the frame.
ClipRect boundsOf(const CommandList& list, const Command& command, const Framebuffer& frame) {
    const std::int64_t x = command.x;
    const std::int64_t y = command.y;
    ClipRect box;
    switch (command.kind) {
    case DrawKind::Clear:
        box = wholeFrame(frame);
        break;
    case DrawKind::Rectangle:
    case DrawKind::RectangleLines:
        box = boxOf(x, y, x + std::max(0, command.width), y + std::max(0, command.height));
        break;
    case DrawKind::Line:
        box = boxOf(std::min<std::int64_t>(x, command.endX), std::min<std::int64_t>(y, command.endY),
                    std::max<std::int64_t>(x, command.endX) + 1,
                    std::max<std::int64_t>(y, command.endY) + 1);
        break;
    case DrawKind::Text: {
        // Ink may reach a little past the advances and below the last line: a margin of one
        // font size on every side holds it.
        const std::string_view text = list.textOf(command);
        const std::int64_t size = effectiveFontSize(command.fontSize);
        const std::int64_t width = measureTextWidth(text, command.fontSize);
        const std::int64_t height = countLines(text) * (size + LINE_GAP);
        box = boxOf(x - size, y - size, x + width + size, y + height + size);
        break;
    }
    }
    return intersect(box, wholeFrame(frame));
}

ClipRect unite(const ClipRect& a, const ClipRect& b) {
    if (isEmpty(a)) {
        return b;
    }
    if (isEmpty(b)) {
        return a;
    }
    return ClipRect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                    std::max(a.bottom, b.bottom)};
}

bool isSameCall(const CommandList& a, const Command& first, const CommandList& b,
                const Command& second) {
    const bool isSameExceptText = first.kind == second.kind && first.x == second.x &&
                                  first.y == second.y && first.width == second.width &&
                                  first.height == second.height && first.endX == second.endX &&
                                  first.endY == second.endY && first.fontSize == second.fontSize &&
                                  first.rgba == second.rgba;
    return isSameExceptText && a.textOf(first) == b.textOf(second);
}

// The pixels in which the current frame may differ from the one shown. A pixel's colour
// depends only on the calls that touch it, in order, so outside the bounds of the calls that
// changed (in their old and new form) both frames agree.
ClipRect changedArea(const Core& state) {
    const ClipRect whole = wholeFrame(state.frame);
    if (state.mustShowWhole || state.current.commands.size() != state.previous.commands.size()) {
        return whole;
    }
    ClipRect area{};
    for (std::size_t i = 0; i < state.current.commands.size(); ++i) {
        const Command& now = state.current.commands[i];
        const Command& before = state.previous.commands[i];
        if (isSameCall(state.current, now, state.previous, before)) {
            continue;
        }
        area = unite(area, boundsOf(state.current, now, state.frame));
        area = unite(area, boundsOf(state.previous, before, state.frame));
    }
    return area;
}

void rasterise(const CommandList& list, const Framebuffer& frame, const ClipRect& area) {
    for (const Command& command : list.commands) {
        const Color color = colorOf(command.rgba);
        switch (command.kind) {
        case DrawKind::Clear:
            clearPixels(frame, area, color);
            break;
        case DrawKind::Rectangle:
            fillRectangle(frame, area, command.x, command.y, command.width, command.height, color);
            break;
        case DrawKind::RectangleLines:
            outlineRectangle(frame, area, command.x, command.y, command.width, command.height, color);
            break;
        case DrawKind::Line:
            drawLinePixels(frame, area, command.x, command.y, command.endX, command.endY, color);
            break;
        case DrawKind::Text:
            drawTextPixels(frame, area, list.textOf(command), command.x, command.y,
                           command.fontSize, color);
            break;
        }
    }
}

void addCommand(Command command, const char* text) {
    Core& state = core();
    if (!state.isOpen) {
        return;
    }
    std::string_view textView;
    if (text != nullptr) {
        textView = text;
        command.textStart = static_cast<std::uint32_t>(state.current.text.size());
        command.textLength = static_cast<std::uint32_t>(textView.size());
        state.current.text.append(textView);
    }
    state.current.commands.push_back(command);
    if (state.device == DeviceKind::Recording && recordingDevice::isLogging()) {
        DrawCall call;
        call.frame = state.frameCount;
        call.kind = command.kind;
        call.x = command.x;
        call.y = command.y;
        call.width = command.width;
        call.height = command.height;
        call.endX = command.endX;
        call.endY = command.endY;
        call.fontSize = command.fontSize;
        call.text = textView;
        call.color = colorOf(command.rgba);
        recordingDevice::logDrawCall(call);
    }
}

}  // namespace

// ---- Inside the platform ----------------------------------------------------------------

void selectDevice(DeviceKind device) {
    Core& state = core();
    state.selectedDevice = device;
    if (!state.isOpen) {
        state.frame = Framebuffer{};
    }
}

void feedMouseButton(int button, bool isDown) {
    if (button < 0 || button >= BUTTON_COUNT) {
        return;
    }
    ButtonState& state = core().buttons[static_cast<std::size_t>(button)];
    if (isDown == state.isFedDown) {
        return;
    }
    state.isFedDown = isDown;
    if (state.edgeCount == EDGE_CAPACITY) {
        // Queued edges alternate, so dropping the newest one leaves the queue ending in the
        // state just reported: the pair is lost, the button's state is not.
        --state.edgeCount;
        return;
    }
    state.edges[static_cast<std::size_t>((state.firstEdge + state.edgeCount) % EDGE_CAPACITY)] = isDown;
    ++state.edgeCount;
}

void feedMousePosition(float x, float y) {
    core().mouse = Vector2{x, y};
}

void feedCharacter(int codePoint) {
    Core& state = core();
    if (codePoint <= 0 || state.characterCount == CHARACTERS_PER_FRAME) {
        return;
    }
    state.characters[static_cast<std::size_t>(state.characterCount++)] = codePoint;
}

void feedCloseRequest() {
    core().isCloseRequested = true;
}

void feedExpose() {
    core().mustShowWhole = true;
}

// ---- Test interface ---------------------------------------------------------------------

void setFramePacing(bool isOn) {
    core().isPacingOn = isOn;
}

Color pixelAt(int x, int y) {
    const Framebuffer& frame = core().frame;
    if (frame.pixels == nullptr || x < 0 || y < 0 || x >= frame.width || y >= frame.height) {
        return Color{0, 0, 0, 255};
    }
    return unpackPixel(frame.pixels[static_cast<std::ptrdiff_t>(y) * frame.pitch + x]);
}

}  // namespace platform

using platform::core;
using platform::Command;
using platform::DeviceKind;
using platform::DrawKind;

// ---- Window -----------------------------------------------------------------------------

void InitWindow(int width, int height, const char* title) {
    platform::Core& state = core();
    if (state.isOpen) {
        return;
    }
    state.device = state.selectedDevice;
    state.frameCount = 0;
    state.current.clear();
    state.previous.clear();
    state.mustShowWhole = true;
    state.frame = platform::Framebuffer{};
    platform::resetInput();
    if (width < 1 || height < 1 || width > platform::MAX_WINDOW_SIDE ||
        height > platform::MAX_WINDOW_SIDE) {
        return;
    }
    const char* name = title != nullptr ? title : "";
    const bool isOpened = state.device == DeviceKind::Recording
                              ? platform::recordingDevice::openWindow(width, height, name, &state.frame)
                              : platform::sdlDevice::openWindow(width, height, name, &state.frame);
    if (!isOpened) {
        state.frame = platform::Framebuffer{};
        return;
    }
    state.isOpen = true;
    state.pacer.lastFrameSeconds = platform::now();
    platform::sampleInput();
}

bool IsWindowReady(void) {
    return core().isOpen;
}

void CloseWindow(void) {
    platform::Core& state = core();
    if (!state.isOpen) {
        // The recording device notes every call, also after a window that failed to open.
        if (state.selectedDevice == DeviceKind::Recording) {
            platform::recordingDevice::closeWindow();
        }
        return;
    }
    state.isOpen = false;
    state.current.clear();
    if (state.device == DeviceKind::Recording) {
        // The recording device keeps its pixels, so tests read them after the game returns.
        platform::recordingDevice::closeWindow();
    } else {
        platform::sdlDevice::closeWindow();
        state.frame = platform::Framebuffer{};
    }
}

bool WindowShouldClose(void) {
    const platform::Core& state = core();
    return !state.isOpen || state.isCloseRequested;
}

void SetTargetFPS(int fps) {
    platform::setTargetRate(core().pacer, fps);
    if (core().device == DeviceKind::Recording) {
        platform::recordingDevice::setTargetFps(fps);
    }
}

// ---- Drawing ----------------------------------------------------------------------------

void BeginDrawing(void) {}

void EndDrawing(void) {
    platform::Core& state = core();
    if (!state.isOpen) {
        return;
    }
    if (state.device == DeviceKind::Sdl) {
        state.frame = platform::sdlDevice::framebuffer();
    }
    const platform::ClipRect area = platform::changedArea(state);
    if (!platform::isEmpty(area)) {
        platform::rasterise(state.current, state.frame, area);
        if (state.device == DeviceKind::Sdl) {
            platform::sdlDevice::present(area);
        }
    }
    state.mustShowWhole = false;
    // Copy assignment keeps the capacity of both lists, so no frame after the first allocates.
    state.previous.commands = state.current.commands;
    state.previous.text = state.current.text;
    state.current.clear();
    const int finished = state.frameCount++;
    if (state.device == DeviceKind::Recording) {
        platform::recordingDevice::finishFrame();
    }
    platform::notifyFrameObserver(finished);
    if (state.isPacingOn) {
        const double deadline = platform::frameDeadline(state.pacer, platform::now());
        platform::sleepUntil(deadline);
    }
    state.pacer.lastFrameSeconds = platform::now();
    platform::sampleInput();
}

void ClearBackground(Color color) {
    Command command;
    command.kind = DrawKind::Clear;
    command.rgba = platform::rgbaOf(color);
    platform::addCommand(command, nullptr);
}

void DrawRectangle(int posX, int posY, int width, int height, Color color) {
    Command command;
    command.kind = DrawKind::Rectangle;
    command.x = posX;
    command.y = posY;
    command.width = width;
    command.height = height;
    command.rgba = platform::rgbaOf(color);
    platform::addCommand(command, nullptr);
}

void DrawRectangleLines(int posX, int posY, int width, int height, Color color) {
    Command command;
    command.kind = DrawKind::RectangleLines;
    command.x = posX;
    command.y = posY;
    command.width = width;
    command.height = height;
    command.rgba = platform::rgbaOf(color);
    platform::addCommand(command, nullptr);
}

void DrawLine(int startPosX, int startPosY, int endPosX, int endPosY, Color color) {
    Command command;
    command.kind = DrawKind::Line;
    command.x = startPosX;
    command.y = startPosY;
    command.endX = endPosX;
    command.endY = endPosY;
    command.rgba = platform::rgbaOf(color);
    platform::addCommand(command, nullptr);
}

void DrawText(const char* text, int posX, int posY, int fontSize, Color color) {
    if (text == nullptr) {
        return;
    }
    Command command;
    command.kind = DrawKind::Text;
    command.x = posX;
    command.y = posY;
    command.fontSize = fontSize;
    command.rgba = platform::rgbaOf(color);
    platform::addCommand(command, text);
}

int MeasureText(const char* text, int fontSize) {
    return text == nullptr ? 0 : platform::measureTextWidth(text, fontSize);
}

// ---- Input ------------------------------------------------------------------------------

bool IsMouseButtonPressed(int button) {
    const platform::ButtonState* state = platform::buttonState(button);
    return state != nullptr && state->isDown && !state->wasDown;
}

bool IsMouseButtonReleased(int button) {
    const platform::ButtonState* state = platform::buttonState(button);
    return state != nullptr && !state->isDown && state->wasDown;
}

bool IsMouseButtonDown(int button) {
    const platform::ButtonState* state = platform::buttonState(button);
    return state != nullptr && state->isDown;
}

Vector2 GetMousePosition(void) {
    return core().mouse;
}

int GetCharPressed(void) {
    platform::Core& state = core();
    if (state.charactersRead >= state.characterCount) {
        return 0;
    }
    return state.characters[static_cast<std::size_t>(state.charactersRead++)];
}

// ---- Collision --------------------------------------------------------------------------

bool CheckCollisionCircleLine(Vector2 center, float radius, Vector2 p1, Vector2 p2) {
    if (!(radius >= 0.0f)) {
        return false;
    }
    // In double, so that the squares of pixel distances are exact and a touch at exactly the
    // radius counts.
    const double dx = static_cast<double>(p2.x) - p1.x;
    const double dy = static_cast<double>(p2.y) - p1.y;
    const double lengthSquared = dx * dx + dy * dy;
    double closestX = p1.x;
    double closestY = p1.y;
    if (lengthSquared >= platform::MIN_SEGMENT_LENGTH_SQUARED) {
        const double along = ((center.x - static_cast<double>(p1.x)) * dx +
                              (center.y - static_cast<double>(p1.y)) * dy) / lengthSquared;
        const double t = std::clamp(along, 0.0, 1.0);
        closestX = p1.x + t * dx;
        closestY = p1.y + t * dy;
    }
    const double offsetX = center.x - closestX;
    const double offsetY = center.y - closestY;
    const double r = radius;
    return offsetX * offsetX + offsetY * offsetY <= r * r;
}
