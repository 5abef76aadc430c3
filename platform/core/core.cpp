// The device-independent core: raylib's window, frame, drawing, input and collision calls.
#include <algorithm>
#include <cstddef>
#include <string_view>
#include <utility>

#include "core/calls.h"
#include "core/changes.h"
#include "core/device.h"
#include "core/input.h"
#include "core/pacing.h"
#include "core/raster.h"
#include "core/scale.h"
#include "core/text.h"
#include "raylib.h"

namespace platform {
namespace {

constexpr int MAX_WINDOW_SIDE = 16384;
constexpr std::size_t MIN_FRAME_COMMANDS = 4096;
constexpr std::size_t MIN_FRAME_TEXT = 16384;
// Below this squared length (in square pixels) a segment is tested as its first point.
constexpr double MIN_SEGMENT_LENGTH_SQUARED = 1e-12;

struct Core {
    Device* installed = nullptr;  // for the next InitWindow; null for windowDevice()
    Device* device = nullptr;     // of the window opened last
    bool isOpen = false;
    FramePacer pacer;
    Framebuffer frame;
    int frameCount = 0;  // frames finished since InitWindow
    FrameInput input;
    CommandList current;
    CommandList previous;       // what the framebuffer shows
    bool isLikePrevious = true;  // every call of this frame so far equals that of the previous
    bool mustShowWhole = true;   // no previous frame, or the window lost its contents
    RasterScratch scratch;
    int logicalWidth = 0;  // the window as InitWindow asked for it
    int logicalHeight = 0;
    double openedScale = 1.0;  // the device's scale for the size it opened the window at
    int openedWidth = 0;
    int openedHeight = 0;
    Scaling scaling;  // how the logical window lies in the framebuffer
    int scaledWidth = 0;  // the framebuffer's size when `scaling` was chosen
    int scaledHeight = 0;
};

Core& core() {
    static Core state;
    return state;
}

// The device the next window opens on.
Device& selectedDevice() {
    const Core& state = core();
    return state.installed != nullptr ? *state.installed : windowDevice();
}

// ---- Scaling ----------------------------------------------------------------------------

// Shows the logical window in the framebuffer: at the size the window opened with, at the
// device's own scale; at any other size at the largest scale that fits, centred.
void setScaling(Core& state) {
    const Framebuffer& frame = state.frame;
    const bool isOpeningSize = frame.width == state.openedWidth && frame.height == state.openedHeight;
    const double scale = isOpeningSize ? state.openedScale
                                       : fitScale(state.logicalWidth, state.logicalHeight,
                                                  frame.width, frame.height);
    state.scaling =
        centredScaling(state.logicalWidth, state.logicalHeight, scale, frame.width, frame.height);
    state.scaledWidth = frame.width;
    state.scaledHeight = frame.height;
    state.mustShowWhole = true;
}

// Takes the device's framebuffer, which may have been replaced, at another size, since the
// last frame.
void refreshFrame(Core& state) {
    state.frame = state.device->framebuffer();
    if (state.frame.width > 0 &&
        (state.frame.width != state.scaledWidth || state.frame.height != state.scaledHeight)) {
        setScaling(state);
    }
}

// ---- Input ------------------------------------------------------------------------------

// Reads the input of the next frame: everything the device reports since the last call, of
// which the frame takes one change.
void sampleInput() {
    Core& state = core();
    state.device->readInput();
    // Positions fed from here on are mapped with the scaling of the window they came from.
    refreshFrame(state);
    takeFrameInput(state.input);
}

const ButtonState* buttonState(int button) {
    if (button < 0 || button >= BUTTON_COUNT) {
        return nullptr;
    }
    return &core().input.buttons[static_cast<std::size_t>(button)];
}

const KeyState* keyState(int key) {
    if (key <= 0 || key >= KEY_COUNT) {
        return nullptr;
    }
    return &core().input.keys[static_cast<std::size_t>(key)];
}

// ---- Drawing ----------------------------------------------------------------------------

// Room, made after the first frame, for frames of twice its calls and text and at least
// MIN_FRAME_COMMANDS calls, so that a game whose frames grow a little (a line appears, a
// message shows) allocates nothing after its first frame.
void reserveFrameMemory(Core& state) {
    const std::size_t commands =
        std::max(MIN_FRAME_COMMANDS, 2 * state.previous.commands.size());
    const std::size_t text = std::max(MIN_FRAME_TEXT, 2 * state.previous.text.size());
    for (CommandList* list : {&state.current, &state.previous}) {
        list->commands.reserve(commands);
        list->text.reserve(text);
    }
    reserveRasterScratch(state.scratch, commands, state.frame.height);
}

// Blackens the framebuffer around the picture, which the frame's calls do not reach.
void clearOutsidePicture(const Core& state) {
    const ClipRect whole = wholeFrame(state.frame);
    const ClipRect& picture = state.scaling.picture;
    const Color black{0, 0, 0, 255};
    clearPixels(state.frame, ClipRect{0, 0, whole.right, picture.top}, black);
    clearPixels(state.frame, ClipRect{0, picture.bottom, whole.right, whole.bottom}, black);
    clearPixels(state.frame, ClipRect{0, picture.top, picture.left, picture.bottom}, black);
    clearPixels(state.frame, ClipRect{picture.right, picture.top, whole.right, picture.bottom},
                black);
}

// Appends one call to the frame being built; `text` only for DrawText.
void addCommand(const CallArguments& call, Color color, const char* text) {
    Core& state = core();
    if (!state.isOpen) {
        return;
    }
    CallArguments withColor = call;
    withColor.rgba = rgbaOf(color);
    const Command& command =
        appendCommand(state.current, withColor, text != nullptr ? std::string_view(text) : "");
    if (state.isLikePrevious) {
        const std::size_t index = state.current.commands.size() - 1;
        state.isLikePrevious = index < state.previous.commands.size() &&
                               isSameCall(state.current, command, state.previous,
                                          state.previous.commands[index]);
    }
    if (state.device->isLoggingCalls()) {
        state.device->drawCallAdded(state.current, command, state.frameCount);
    }
}

}  // namespace

// ---- Inside the platform ----------------------------------------------------------------

void installDevice(Device* device) {
    core().installed = device;
}

void feedInput(const InputEvent& event) {
    Core& state = core();
    if (event.kind == InputKind::Expose) {
        state.mustShowWhole = true;
    } else {
        addInput(state.input, event);
    }
}

}  // namespace platform

using platform::core;
using platform::DrawKind;

// ---- Window -----------------------------------------------------------------------------

void InitWindow(int width, int height, const char* title) {
    platform::Core& state = core();
    if (state.isOpen) {
        return;
    }
    state.device = &platform::selectedDevice();
    state.frameCount = 0;
    state.current.clear();
    state.previous.clear();
    state.isLikePrevious = true;
    state.mustShowWhole = true;
    state.frame = platform::Framebuffer{};
    platform::resetInput(state.input);
    if (width < 1 || height < 1 || width > platform::MAX_WINDOW_SIDE ||
        height > platform::MAX_WINDOW_SIDE) {
        return;
    }
    platform::Device& device = *state.device;
    if (!device.openWindow(width, height, title != nullptr ? title : "")) {
        return;
    }
    state.frame = device.framebuffer();
    state.logicalWidth = width;
    state.logicalHeight = height;
    state.openedScale = device.openedScale();
    state.openedWidth = state.frame.width;
    state.openedHeight = state.frame.height;
    platform::setScaling(state);
    state.isOpen = true;
    state.pacer.lastFrameSeconds = device.nowSeconds();
    platform::sampleInput();
}

bool IsWindowReady(void) {
    return core().isOpen;
}

void CloseWindow(void) {
    platform::Core& state = core();
    if (!state.isOpen) {
        // The device hears of every call, also after a window that failed to open.
        platform::selectedDevice().closeWindow();
        return;
    }
    state.isOpen = false;
    state.current.clear();
    state.frame = platform::Framebuffer{};
    state.device->closeWindow();
}

bool WindowShouldClose(void) {
    const platform::Core& state = core();
    return !state.isOpen || state.input.isCloseRequested;
}

void SetTargetFPS(int fps) {
    platform::Core& state = core();
    platform::setTargetRate(state.pacer, fps);
    (state.device != nullptr ? *state.device : platform::selectedDevice()).targetFpsSet(fps);
}

namespace platform {
namespace {

// The size of display `monitor` on the device of the open window, else on the one the next
// window opens on; 0 x 0 when the device does not know it.
std::pair<int, int> monitorSizeOf(int monitor) {
    Core& state = core();
    Device& device = state.isOpen ? *state.device : selectedDevice();
    int width = 0;
    int height = 0;
    if (monitor < 0 || !device.monitorSize(monitor, &width, &height) || width < 1 || height < 1) {
        return {0, 0};
    }
    return {width, height};
}

}  // namespace
}  // namespace platform

int GetMonitorWidth(int monitor) {
    return platform::monitorSizeOf(monitor).first;
}

int GetMonitorHeight(int monitor) {
    return platform::monitorSizeOf(monitor).second;
}

// ---- Drawing ----------------------------------------------------------------------------

void BeginDrawing(void) {}

void EndDrawing(void) {
    platform::Core& state = core();
    if (!state.isOpen) {
        return;
    }
    platform::Device& device = *state.device;
    // The framebuffer and its scaling are as sampleInput left them: the devices report a
    // replaced framebuffer only while reading input.
    const bool isUnchanged = !state.mustShowWhole && state.isLikePrevious &&
                             state.current.commands.size() == state.previous.commands.size();
    if (!isUnchanged) {
        const platform::ClipRect area = platform::changedArea(
            state.current, state.previous, state.frame, state.scaling, state.mustShowWhole);
        if (state.mustShowWhole) {
            platform::clearOutsidePicture(state);
        }
        if (!platform::isEmpty(area)) {
            platform::rasterise(state.current, state.frame, state.scaling, area, state.scratch);
            device.present(area);
        }
        std::swap(state.current, state.previous);
        // Both lists keep their capacity, and the one to be filled next is made at least as
        // large as the one just drawn.
        state.current.commands.reserve(state.previous.commands.size());
        state.current.text.reserve(state.previous.text.size());
    }
    if (state.frameCount == 0) {
        platform::reserveFrameMemory(state);
    }
    state.mustShowWhole = false;
    state.isLikePrevious = true;
    state.current.clear();
    device.frameFinished(state.frameCount++);
    // The game's frames depend on its input alone, so after a frame equal to the one before,
    // the next one would be the same again until input arrives: the device waits until then,
    // instead of waking at every frame tick. Queued changes are input that no new event will
    // announce.
    if (isUnchanged && !platform::hasQueuedInput(state.input)) {
        device.waitForEvent();
    }
    device.sleepUntil(platform::frameDeadline(state.pacer, device.nowSeconds()));
    state.pacer.lastFrameSeconds = device.nowSeconds();
    platform::sampleInput();
}

void ClearBackground(Color color) {
    platform::addCommand({DrawKind::Clear}, color, nullptr);
}

void DrawRectangle(int posX, int posY, int width, int height, Color color) {
    platform::addCommand({DrawKind::Rectangle, posX, posY, width, height}, color, nullptr);
}

void DrawRectangleLines(int posX, int posY, int width, int height, Color color) {
    platform::addCommand({DrawKind::RectangleLines, posX, posY, width, height}, color, nullptr);
}

void DrawLine(int startPosX, int startPosY, int endPosX, int endPosY, Color color) {
    platform::addCommand({DrawKind::Line, startPosX, startPosY, 0, 0, endPosX, endPosY}, color,
                         nullptr);
}

void DrawText(const char* text, int posX, int posY, int fontSize, Color color) {
    if (text == nullptr) {
        return;
    }
    platform::addCommand({DrawKind::Text, posX, posY, 0, 0, 0, 0, fontSize}, color, text);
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
    const platform::Core& state = core();
    return platform::toLogical(state.scaling, state.input.mouse.x, state.input.mouse.y);
}

int GetCharPressed(void) {
    platform::FrameInput& input = core().input;
    if (input.charactersRead >= input.characterCount) {
        return 0;
    }
    return input.characters[static_cast<std::size_t>(input.charactersRead++)];
}

bool IsKeyPressed(int key) {
    const platform::KeyState* state = platform::keyState(key);
    return state != nullptr && state->isDown && !state->wasDown;
}

bool IsKeyPressedRepeat(int key) {
    const platform::KeyState* state = platform::keyState(key);
    return state != nullptr && state->isRepeated;
}

bool IsKeyDown(int key) {
    const platform::KeyState* state = platform::keyState(key);
    return state != nullptr && state->isDown;
}

bool IsKeyReleased(int key) {
    const platform::KeyState* state = platform::keyState(key);
    return state != nullptr && !state->isDown && state->wasDown;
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
