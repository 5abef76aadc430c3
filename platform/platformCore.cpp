// The device-independent core of the platform: the raylib window, frame, drawing, input and
// collision calls, over the device chosen for the window.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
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
// Frames are drawn in bands of this many rows, so that the calls overdrawing one another
// (background, squares, outlines, letters) work in the cache, not in memory.
constexpr int BAND_ROWS = 128;
constexpr std::size_t MIN_FRAME_COMMANDS = 4096;
constexpr std::size_t MIN_FRAME_TEXT = 16384;
// Band entries reserved per call: most calls lie in one or two bands.
constexpr std::size_t BAND_SPANS_PER_COMMAND = 4;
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

// One key. Its changes are queued and taken one a frame, as a button's are, so a key pressed
// and released between two frames still shows as pressed in one frame. A repeat from the
// system shows in the frame after it arrived.
struct KeyState {
    std::array<bool, EDGE_CAPACITY> changes{};  // the state after each queued change, oldest first
    int firstChange = 0;
    int changeCount = 0;
    bool isFedDown = false;    // the state after the latest reported change
    bool isDown = false;       // this frame
    bool wasDown = false;      // the frame before
    bool isRepeatFed = false;  // a repeat arrived since the last frame began
    bool isRepeated = false;   // this frame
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

// Working memory of rasterise, kept from frame to frame so that it allocates nothing.
struct RasterScratch {
    std::vector<ClipRect> bounds;               // of each command, within the area drawn
    std::vector<std::uint32_t> bandStarts;      // where each band's commands start in `order`
    std::vector<std::uint32_t> order;           // command indices, band by band, in call order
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
    std::array<KeyState, KEY_COUNT> keys{};
    CommandList current;
    CommandList previous;       // what the framebuffer shows
    bool isLikePrevious = true;  // every call of this frame so far equals that of the previous
    bool mustShowWhole = true;   // no previous frame, or the window lost its contents
    RasterScratch scratch;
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
    state.keys = {};
    state.isCloseRequested = false;
}

void takeKeyChanges(Core& state) {
    for (KeyState& key : state.keys) {
        key.wasDown = key.isDown;
        if (key.changeCount > 0) {
            key.isDown = key.changes[static_cast<std::size_t>(key.firstChange)];
            key.firstChange = (key.firstChange + 1) % EDGE_CAPACITY;
            --key.changeCount;
        }
        key.isRepeated = key.isRepeatFed && key.isDown;
        key.isRepeatFed = false;
    }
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
    takeKeyChanges(state);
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

void drawCommand(const CommandList& list, const Command& command, const Framebuffer& frame,
                 const ClipRect& clip) {
    const Color color = colorOf(command.rgba);
    switch (command.kind) {
    case DrawKind::Clear:
        clearPixels(frame, clip, color);
        break;
    case DrawKind::Rectangle:
        fillRectangle(frame, clip, command.x, command.y, command.width, command.height, color);
        break;
    case DrawKind::RectangleLines:
        outlineRectangle(frame, clip, command.x, command.y, command.width, command.height, color);
        break;
    case DrawKind::Line:
        drawLinePixels(frame, clip, command.x, command.y, command.endX, command.endY, color);
        break;
    case DrawKind::Text:
        drawTextPixels(frame, clip, list.textOf(command), command.x, command.y, command.fontSize,
                       color);
        break;
    }
}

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
    const int rows = state.frame.height;
    state.scratch.bounds.reserve(commands);
    state.scratch.order.reserve(BAND_SPANS_PER_COMMAND * commands);
    state.scratch.bandStarts.reserve(static_cast<std::size_t>(rows / BAND_ROWS + 2));
}

bool isOpaqueRectangle(const Command& command) {
    return command.kind == DrawKind::Rectangle && (command.rgba & 0xffu) == 0xffu;
}

// A ClearBackground within `clip`, except where a later opaque rectangle of the band (the
// calls order[first..end)) covers it: that rectangle sets those pixels whatever lies below,
// so they need not be cleared. For the game's frame this leaves only the word list to clear.
void clearUncovered(const CommandList& list, const RasterScratch& scratch, std::uint32_t first,
                    std::uint32_t end, const Command& clear, const Framebuffer& frame,
                    const ClipRect& clip) {
    // Some of the covering rectangles are enough: pixels under the others are cleared anyway.
    constexpr int MAX_COVERS = 64;
    std::array<ClipRect, MAX_COVERS> covers;
    std::array<int, 2 * MAX_COVERS + 2> cuts;
    int coverCount = 0;
    int cutCount = 0;
    cuts[static_cast<std::size_t>(cutCount++)] = clip.top;
    cuts[static_cast<std::size_t>(cutCount++)] = clip.bottom;
    for (std::uint32_t at = first; at < end && coverCount < MAX_COVERS; ++at) {
        const std::uint32_t index = scratch.order[at];
        if (!isOpaqueRectangle(list.commands[index])) {
            continue;
        }
        const ClipRect cover = intersect(scratch.bounds[index], clip);
        if (isEmpty(cover)) {
            continue;
        }
        covers[static_cast<std::size_t>(coverCount++)] = cover;
        cuts[static_cast<std::size_t>(cutCount++)] = cover.top;
        cuts[static_cast<std::size_t>(cutCount++)] = cover.bottom;
    }
    const Color color = colorOf(clear.rgba);
    if (coverCount == 0) {
        clearPixels(frame, clip, color);
        return;
    }
    std::sort(covers.begin(), covers.begin() + coverCount,
              [](const ClipRect& a, const ClipRect& b) { return a.left < b.left; });
    std::sort(cuts.begin(), cuts.begin() + cutCount);
    // Between two neighbouring cuts every cover spans all rows or none, so each group of rows
    // is cleared in the gaps between the covers that span it.
    for (int cut = 0; cut + 1 < cutCount; ++cut) {
        const int top = cuts[static_cast<std::size_t>(cut)];
        const int bottom = cuts[static_cast<std::size_t>(cut) + 1];
        if (top >= bottom) {
            continue;
        }
        int x = clip.left;
        for (int i = 0; i < coverCount && x < clip.right; ++i) {
            const ClipRect& cover = covers[static_cast<std::size_t>(i)];
            if (cover.top > top || cover.bottom < bottom || cover.right <= x) {
                continue;
            }
            if (cover.left > x) {
                clearPixels(frame, ClipRect{x, top, cover.left, bottom}, color);
            }
            x = cover.right;
        }
        if (x < clip.right) {
            clearPixels(frame, ClipRect{x, top, clip.right, bottom}, color);
        }
    }
}

// Draws the calls of `list` into `area` of the frame, band by band; each band runs, in call
// order, only the calls that reach into it.
void rasterise(const CommandList& list, const Framebuffer& frame, const ClipRect& area,
               RasterScratch& scratch) {
    const std::size_t count = list.commands.size();
    const int bandCount = (area.bottom - area.top + BAND_ROWS - 1) / BAND_ROWS;
    scratch.bounds.resize(count);
    scratch.bandStarts.assign(static_cast<std::size_t>(bandCount) + 1, 0);
    auto bandsOf = [&](const ClipRect& box, int* first, int* last) {
        *first = (box.top - area.top) / BAND_ROWS;
        *last = (box.bottom - 1 - area.top) / BAND_ROWS;
    };
    // Count each band's calls, then lay the bands out one after another.
    for (std::size_t i = 0; i < count; ++i) {
        const ClipRect box = intersect(boundsOf(list, list.commands[i], frame), area);
        scratch.bounds[i] = box;
        if (isEmpty(box)) {
            continue;
        }
        int first = 0;
        int last = 0;
        bandsOf(box, &first, &last);
        for (int band = first; band <= last; ++band) {
            ++scratch.bandStarts[static_cast<std::size_t>(band) + 1];
        }
    }
    for (int band = 0; band < bandCount; ++band) {
        scratch.bandStarts[static_cast<std::size_t>(band) + 1] +=
            scratch.bandStarts[static_cast<std::size_t>(band)];
    }
    scratch.order.resize(scratch.bandStarts.back());
    // bandStarts[band] serves as the band's fill position, and ends as the next band's start.
    for (std::size_t i = 0; i < count; ++i) {
        if (isEmpty(scratch.bounds[i])) {
            continue;
        }
        int first = 0;
        int last = 0;
        bandsOf(scratch.bounds[i], &first, &last);
        for (int band = first; band <= last; ++band) {
            scratch.order[scratch.bandStarts[static_cast<std::size_t>(band)]++] =
                static_cast<std::uint32_t>(i);
        }
    }
    std::uint32_t bandStart = 0;
    for (int band = 0; band < bandCount; ++band) {
        const int top = area.top + band * BAND_ROWS;
        const ClipRect clip{area.left, top, area.right, std::min(top + BAND_ROWS, area.bottom)};
        const std::uint32_t bandEnd = scratch.bandStarts[static_cast<std::size_t>(band)];
        for (std::uint32_t at = bandStart; at < bandEnd; ++at) {
            const Command& command = list.commands[scratch.order[at]];
            if (command.kind == DrawKind::Clear) {
                clearUncovered(list, scratch, at + 1, bandEnd, command, frame, clip);
            } else {
                drawCommand(list, command, frame, clip);
            }
        }
        bandStart = bandEnd;
    }
}

// Appends one call to the frame being built; `text` only for DrawText. The arguments come one
// by one, and the command is written in place, so that recording a call stays cheap.
void addCommand(DrawKind kind, int x, int y, int width, int height, int endX, int endY,
                int fontSize, Color color, const char* text) {
    Core& state = core();
    if (!state.isOpen) {
        return;
    }
    std::string_view textView;
    std::uint32_t textStart = 0;
    if (text != nullptr) {
        textView = text;
        textStart = static_cast<std::uint32_t>(state.current.text.size());
        state.current.text.append(textView);
    }
    Command& command = state.current.commands.emplace_back();
    command.kind = kind;
    command.x = x;
    command.y = y;
    command.width = width;
    command.height = height;
    command.endX = endX;
    command.endY = endY;
    command.fontSize = fontSize;
    command.rgba = rgbaOf(color);
    command.textStart = textStart;
    command.textLength = static_cast<std::uint32_t>(textView.size());
    if (state.isLikePrevious) {
        // While every call so far equals the previous frame's, the texts sit at the same
        // places in both stores, so the whole command compares, then the text's bytes.
        const std::size_t index = state.current.commands.size() - 1;
        state.isLikePrevious =
            index < state.previous.commands.size() && command == state.previous.commands[index] &&
            std::string_view(state.previous.text).substr(textStart, textView.size()) == textView;
    }
    if (state.device == DeviceKind::Recording && recordingDevice::isLogging()) {
        DrawCall call;
        call.frame = state.frameCount;
        call.kind = kind;
        call.x = x;
        call.y = y;
        call.width = width;
        call.height = height;
        call.endX = endX;
        call.endY = endY;
        call.fontSize = fontSize;
        call.text = textView;
        call.color = color;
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

void feedKey(int key, bool isDown) {
    if (key <= 0 || key >= KEY_COUNT) {
        return;
    }
    KeyState& state = core().keys[static_cast<std::size_t>(key)];
    if (isDown == state.isFedDown) {
        return;
    }
    state.isFedDown = isDown;
    if (state.changeCount == EDGE_CAPACITY) {
        // The queued changes alternate, so dropping the newest leaves the queue ending in
        // the state just reported.
        --state.changeCount;
        return;
    }
    const int slot = (state.firstChange + state.changeCount) % EDGE_CAPACITY;
    state.changes[static_cast<std::size_t>(slot)] = isDown;
    ++state.changeCount;
}

void feedKeyRepeat(int key) {
    if (key > 0 && key < KEY_COUNT && core().keys[static_cast<std::size_t>(key)].isFedDown) {
        core().keys[static_cast<std::size_t>(key)].isRepeatFed = true;
    }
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
    const bool isUnchanged = !state.mustShowWhole && state.isLikePrevious &&
                             state.current.commands.size() == state.previous.commands.size();
    if (!isUnchanged) {
        const platform::ClipRect area = platform::changedArea(state);
        if (!platform::isEmpty(area)) {
            platform::rasterise(state.current, state.frame, area, state.scratch);
            if (state.device == DeviceKind::Sdl) {
                platform::sdlDevice::present(area);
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
        const double deadline = platform::frameDeadline(state.pacer, platform::now());
        platform::sleepUntil(deadline);
    }
    state.pacer.lastFrameSeconds = platform::now();
    platform::sampleInput();
}

void ClearBackground(Color color) {
    platform::addCommand(DrawKind::Clear, 0, 0, 0, 0, 0, 0, 0, color, nullptr);
}

void DrawRectangle(int posX, int posY, int width, int height, Color color) {
    platform::addCommand(DrawKind::Rectangle, posX, posY, width, height, 0, 0, 0, color, nullptr);
}

void DrawRectangleLines(int posX, int posY, int width, int height, Color color) {
    platform::addCommand(DrawKind::RectangleLines, posX, posY, width, height, 0, 0, 0, color,
                         nullptr);
}

void DrawLine(int startPosX, int startPosY, int endPosX, int endPosY, Color color) {
    platform::addCommand(DrawKind::Line, startPosX, startPosY, 0, 0, endPosX, endPosY, 0, color,
                         nullptr);
}

void DrawText(const char* text, int posX, int posY, int fontSize, Color color) {
    if (text == nullptr) {
        return;
    }
    platform::addCommand(DrawKind::Text, posX, posY, 0, 0, 0, 0, fontSize, color, text);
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

bool IsKeyPressed(int key) {
    const platform::KeyState* state = platform::keyState(key);
    return state != nullptr && state->isDown && !state->wasDown;
}

bool IsKeyPressedRepeat(int key) {
    const platform::KeyState* state = platform::keyState(key);
    return state != nullptr && state->isRepeated;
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
