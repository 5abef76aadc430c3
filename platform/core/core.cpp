// The device-independent core: raylib's window, frame, drawing, input and collision calls.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/calls.h"
#include "core/changes.h"
#include "core/device.h"
#include "core/pacing.h"
#include "core/raster.h"
#include "core/scale.h"
#include "core/text.h"
#include "raylib.h"

namespace platform {
namespace {

constexpr int BUTTON_COUNT = 3;
constexpr int EDGE_CAPACITY = 16;
constexpr int MAX_WINDOW_SIDE = 16384;
constexpr std::size_t MIN_FRAME_COMMANDS = 4096;
constexpr std::size_t MIN_FRAME_TEXT = 16384;
// Below this squared length (in square pixels) a segment is tested as its first point.
constexpr double MIN_SEGMENT_LENGTH_SQUARED = 1e-12;

// One reported change of a button: the state after it and where the pointer was.
struct Edge {
    bool isDown = false;
    Vector2 position{0.0f, 0.0f};  // window pixels
};

// One mouse button. Each change that the device reports is queued as an edge, and each frame
// takes at most one edge, so a press and a release between two frames still show as one
// pressed frame followed by one released frame.
struct ButtonState {
    std::array<Edge, EDGE_CAPACITY> edges{};  // oldest first
    int firstEdge = 0;
    int edgeCount = 0;
    bool isFedDown = false;  // the state after the latest reported change
    bool isDown = false;     // this frame
    bool wasDown = false;    // the frame before
};

// What a device reported about a key.
enum class KeyEvent : std::uint8_t { Down, Up, Repeat };

// One key. Its changes and the system's repeats are queued and taken one a frame, as a
// button's changes are, so a key pressed and released between two frames still shows as
// pressed in one frame, and a repeat reported right after the press shows in a frame of its
// own after the press.
struct KeyState {
    std::array<KeyEvent, EDGE_CAPACITY> events{};  // oldest first
    int firstEvent = 0;
    int eventCount = 0;
    bool isFedDown = false;   // the state after the latest reported change
    bool isDown = false;      // this frame
    bool wasDown = false;     // the frame before
    bool isRepeated = false;  // this frame
};

struct Core {
    DeviceKind selectedDevice = DeviceKind::Sdl;
    DeviceKind device = DeviceKind::Sdl;
    bool isOpen = false;
    bool isCloseRequested = false;
    bool isPacingOn = true;
    bool isIdleWaitingOn = true;
    FramePacer pacer;
    Framebuffer frame;
    int frameCount = 0;  // frames finished since InitWindow
    std::array<ButtonState, BUTTON_COUNT> buttons{};
    // Device pixels, as fed; the game sees them through `scaling`.
    Vector2 mouse{0.0f, 0.0f};     // this frame's pointer position
    Vector2 fedMouse{0.0f, 0.0f};  // the latest position the device reported
    std::array<int, CHARACTERS_PER_FRAME> characters{};
    int characterCount = 0;
    int charactersRead = 0;
    std::array<KeyState, KEY_COUNT> keys{};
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

double now() {
    return core().device == DeviceKind::Recording ? recordingDevice::nowSeconds()
                                                  : windowDevice::nowSeconds();
}

void sleepUntil(double seconds) {
    if (core().device == DeviceKind::Recording) {
        recordingDevice::sleepUntil(seconds);
    } else {
        windowDevice::sleepUntil(seconds);
    }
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
    state.frame = state.device == DeviceKind::Sdl ? windowDevice::framebuffer()
                                                  : recordingDevice::framebuffer();
    if (state.frame.width > 0 &&
        (state.frame.width != state.scaledWidth || state.frame.height != state.scaledHeight)) {
        setScaling(state);
    }
}

// ---- Input ------------------------------------------------------------------------------

void resetInput() {
    Core& state = core();
    state.buttons = {};
    state.mouse = Vector2{0.0f, 0.0f};
    state.fedMouse = Vector2{0.0f, 0.0f};
    state.characterCount = 0;
    state.charactersRead = 0;
    state.keys = {};
    state.isCloseRequested = false;
}

void takeKeyEvents(Core& state) {
    for (KeyState& key : state.keys) {
        key.wasDown = key.isDown;
        key.isRepeated = false;
        if (key.eventCount > 0) {
            const KeyEvent event = key.events[static_cast<std::size_t>(key.firstEvent)];
            key.firstEvent = (key.firstEvent + 1) % EDGE_CAPACITY;
            --key.eventCount;
            if (event == KeyEvent::Repeat) {
                key.isRepeated = key.isDown;
            } else {
                key.isDown = event == KeyEvent::Down;
            }
        }
    }
}

// Queues `event` for `key`. When the queue is full, a repeat is dropped and a change takes the
// newest place, so that the queue still ends in the state just reported.
void queueKeyEvent(KeyState& state, KeyEvent event) {
    if (state.eventCount == EDGE_CAPACITY) {
        if (event != KeyEvent::Repeat) {
            const int newest = (state.firstEvent + state.eventCount - 1) % EDGE_CAPACITY;
            state.events[static_cast<std::size_t>(newest)] = event;
        }
        return;
    }
    const int slot = (state.firstEvent + state.eventCount) % EDGE_CAPACITY;
    state.events[static_cast<std::size_t>(slot)] = event;
    ++state.eventCount;
}

const KeyState* keyState(int key) {
    if (key <= 0 || key >= KEY_COUNT) {
        return nullptr;
    }
    return &core().keys[static_cast<std::size_t>(key)];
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
        windowDevice::readInput();
    }
    // Positions fed from here on are mapped with the scaling of the window they came from.
    refreshFrame(state);
    // A frame shows the pointer where it is now, except that a press shows where the button
    // went down (the line starts there) and the frame before a release where the release was.
    Vector2 position = state.fedMouse;
    bool isPositionTaken = false;
    for (ButtonState& button : state.buttons) {
        button.wasDown = button.isDown;
        if (button.edgeCount == 0) {
            continue;
        }
        const Edge& edge = button.edges[static_cast<std::size_t>(button.firstEdge)];
        // The game judges a line by where the frame before its release left it, so a release
        // after the pointer moved gets a frame of its own first, with the button still held at
        // the release's position.
        const bool needsHeldFrame =
            !edge.isDown && button.isDown &&
            (edge.position.x != state.mouse.x || edge.position.y != state.mouse.y);
        if (!needsHeldFrame) {
            button.isDown = edge.isDown;
            button.firstEdge = (button.firstEdge + 1) % EDGE_CAPACITY;
            --button.edgeCount;
        }
        if ((needsHeldFrame || edge.isDown) && !isPositionTaken) {
            position = edge.position;
            isPositionTaken = true;
        }
    }
    takeKeyEvents(state);
    state.mouse = position;
}

// Changes queued for later frames (a press and release between two frames make two) are
// input that no new event will announce.
bool hasPendingInput() {
    const Core& state = core();
    return std::any_of(state.buttons.begin(), state.buttons.end(),
                       [](const ButtonState& button) { return button.edgeCount > 0; }) ||
           std::any_of(state.keys.begin(), state.keys.end(),
                       [](const KeyState& key) { return key.eventCount > 0; });
}

const ButtonState* buttonState(int button) {
    if (button < 0 || button >= BUTTON_COUNT) {
        return nullptr;
    }
    return &core().buttons[static_cast<std::size_t>(button)];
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
    if (state.device == DeviceKind::Recording && recordingDevice::isLogging()) {
        recordingDevice::logDrawCall(toDrawCall(state.current, command, state.frameCount));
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
    state.edges[static_cast<std::size_t>((state.firstEdge + state.edgeCount) % EDGE_CAPACITY)] =
        Edge{isDown, core().fedMouse};
    ++state.edgeCount;
}

void feedButtonStateOnShow(int button, bool isDown) {
    if (button < 0 || button >= BUTTON_COUNT) {
        return;
    }
    if (!isDown && core().buttons[static_cast<std::size_t>(button)].isFedDown) {
        feedMouseButton(button, false);
    }
}

void feedMousePosition(float x, float y) {
    core().fedMouse = Vector2{x, y};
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

void feedKey(int key, bool isDown) {
    if (key <= 0 || key >= KEY_COUNT) {
        return;
    }
    KeyState& state = core().keys[static_cast<std::size_t>(key)];
    if (isDown == state.isFedDown) {
        return;
    }
    state.isFedDown = isDown;
    queueKeyEvent(state, isDown ? KeyEvent::Down : KeyEvent::Up);
}

void feedKeyRepeat(int key) {
    if (key <= 0 || key >= KEY_COUNT) {
        return;
    }
    KeyState& state = core().keys[static_cast<std::size_t>(key)];
    if (state.isFedDown) {
        queueKeyEvent(state, KeyEvent::Repeat);
    }
}

void feedExpose() {
    core().mustShowWhole = true;
}

// ---- Test interface ---------------------------------------------------------------------

void setFramePacing(bool isOn) {
    core().isPacingOn = isOn;
}

void setIdleWaiting(bool isOn) {
    core().isIdleWaitingOn = isOn;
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
    state.isLikePrevious = true;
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
                              : platform::windowDevice::openWindow(width, height, name, &state.frame);
    if (!isOpened) {
        state.frame = platform::Framebuffer{};
        return;
    }
    state.logicalWidth = width;
    state.logicalHeight = height;
    state.openedScale = state.device == DeviceKind::Recording ? platform::recordingDevice::scale()
                                                              : platform::windowDevice::scale();
    state.openedWidth = state.frame.width;
    state.openedHeight = state.frame.height;
    platform::setScaling(state);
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
        platform::windowDevice::closeWindow();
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
            if (state.device == DeviceKind::Sdl) {
                platform::windowDevice::present(area);
            }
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
    const int finished = state.frameCount++;
    if (state.device == DeviceKind::Recording) {
        platform::recordingDevice::finishFrame();
    }
    platform::notifyFrameObserver(finished);
    if (state.isPacingOn) {
        // The game's frames depend on its input alone, so after a frame equal to the one
        // before, the next one would be the same again until input arrives: the window sleeps
        // until then, instead of waking at every frame tick.
        if (isUnchanged && state.isIdleWaitingOn && state.device == DeviceKind::Sdl &&
            !platform::hasPendingInput()) {
            platform::windowDevice::waitForEvent();
        }
        const double deadline = platform::frameDeadline(state.pacer, platform::now());
        platform::sleepUntil(deadline);
    }
    state.pacer.lastFrameSeconds = platform::now();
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
    return platform::toLogical(state.scaling, state.mouse.x, state.mouse.y);
}

int GetCharPressed(void) {
    platform::Core& state = core();
    if (state.charactersRead >= state.characterCount) {
        return 0;
    }
    return state.characters[static_cast<std::size_t>(state.charactersRead++)];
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
