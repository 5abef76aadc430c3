// The recording device: scripted input frames in, draw calls and pixels out, a virtual clock.
#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "core/calls.h"
#include "core/device.h"
#include "core/scale.h"
#include "testing/testDevice.h"
#include "testing/testInterface.h"

namespace platform {
namespace {

struct Recording {
    std::vector<ScriptedFrame> script;
    bool canOpenWindow = true;
    bool isLogging = true;
    std::vector<DrawCall> calls;
    RecordedWindow window;
    int frameCount = 0;
    double clockSeconds = 0.0;
    std::vector<std::uint32_t> pixels;
    std::vector<int> keysHeld;  // keysDown of the frame before
    Framebuffer frame;
    double scale = 1.0;      // the scale the window opens at
    int windowWidth = 0;     // its size in device pixels; 0 for the scaled logical size
    int windowHeight = 0;
    int monitorWidth = 0;    // of the screen the device stands for; 0 when none is known
    int monitorHeight = 0;
};

Recording& recording() {
    static Recording state;
    return state;
}

void allocateFrame(Recording& state, int width, int height) {
    state.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    state.frame = Framebuffer{state.pixels.data(), width, height, width};
}

void appendHex(std::string& out, Color color) {
    char hex[9];
    std::snprintf(hex, sizeof hex, "%02x%02x%02x%02x", color.r, color.g, color.b, color.a);
    out += hex;
}

// The text between double quotes, with \" \\ \n and \xHH for the other control bytes, so that
// every call stays on one line.
void appendQuoted(std::string& out, const std::string& text) {
    out += '"';
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (byte < 0x20 || byte == 0x7f) {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02x", byte);
            out += escape;
        } else {
            out += c;
        }
    }
    out += '"';
}

// Keys held in the frame before and not in this one go up; taps go down and up again.
void feedScriptedKeys(const ScriptedFrame& input) {
    Recording& state = recording();
    for (const int key : state.keysHeld) {
        if (std::find(input.keysDown.begin(), input.keysDown.end(), key) == input.keysDown.end()) {
            feedKey(key, false);
        }
    }
    for (const int key : input.keysTapped) {
        feedKey(key, true);
        feedKey(key, false);
    }
    for (const int key : input.keysDown) {
        feedKey(key, true);
    }
    for (const int key : input.keysRepeated) {
        feedKeyRepeat(key);
    }
    state.keysHeld = input.keysDown;
}

// The call as the log keeps it.
DrawCall toDrawCall(const CommandList& list, const Command& command, int frame) {
    const CallArguments& call = command.call;
    DrawCall logged;
    logged.frame = frame;
    logged.kind = call.kind;
    logged.x = call.x;
    logged.y = call.y;
    logged.width = call.width;
    logged.height = call.height;
    logged.endX = call.endX;
    logged.endY = call.endY;
    logged.fontSize = call.fontSize;
    logged.text = list.textOf(command);
    logged.color = colorOf(call.rgba);
    return logged;
}

// The recording device as the core sees it.
class RecordingDevice final : public TestDevice {
public:
    bool openWindow(int width, int height, const char* title) override;
    void closeWindow() override { recording().window.wasClosed = true; }
    void readInput() override;
    Framebuffer framebuffer() override { return recording().frame; }
    double openedScale() override { return recording().scale; }
    bool monitorSize(int monitor, int* width, int* height) override {
        *width = recording().monitorWidth;
        *height = recording().monitorHeight;
        return monitor == 0 && *width > 0 && *height > 0;
    }
    void present(const ClipRect& /*area*/) override {}
    double nowSeconds() override { return recording().clockSeconds; }
    void targetFpsSet(int fps) override { recording().window.targetFps = fps; }
    bool isLoggingCalls() override { return recording().isLogging; }
    void drawCallAdded(const CommandList& list, const Command& command, int frame) override {
        recording().calls.push_back(toDrawCall(list, command, frame));
    }
    void frameFinished(int frame) override {
        ++recording().frameCount;
        TestDevice::frameFinished(frame);
    }
    // The pixels stay after the window closes, so tests read them after the game returns.
    Framebuffer shownFrame() override { return recording().frame; }

protected:
    // Nothing to wait for: the script is there. The wait is noted after the frame just done.
    void waitUntilEvent() override {
        recording().window.idleWaitsAfter.push_back(recording().frameCount - 1);
    }
    void sleepUntilPaced(double seconds) override {
        Recording& state = recording();
        if (seconds > state.clockSeconds) {
            state.clockSeconds = seconds;
        }
    }
};

bool RecordingDevice::openWindow(int width, int height, const char* title) {
    Recording& state = recording();
    state.window.title = title;
    state.window.width = width;
    state.window.height = height;
    state.frameCount = 0;
    state.keysHeld.clear();
    state.clockSeconds = 0.0;
    if (!state.canOpenWindow) {
        state.window.wasOpened = false;
        return false;
    }
    const int frameWidth = state.windowWidth > 0 ? state.windowWidth : toDevice(state.scale, 0, width);
    const int frameHeight =
        state.windowHeight > 0 ? state.windowHeight : toDevice(state.scale, 0, height);
    allocateFrame(state, frameWidth, frameHeight);
    state.window.wasOpened = true;
    return true;
}

// Feeds the scripted input of the frame about to start, or the close request after the
// script's end.
void RecordingDevice::readInput() {
    const Recording& state = recording();
    const int frame = state.frameCount;
    if (frame < 0 || static_cast<std::size_t>(frame) >= state.script.size()) {
        feedCloseRequest();
        return;
    }
    const ScriptedFrame& input = state.script[static_cast<std::size_t>(frame)];
    if (input.isCloseRequested) {
        feedCloseRequest();
    }
    for (const ScriptedPointerEvent& event : input.pointerEvents) {
        feedMousePosition(event.mouse.x, event.mouse.y);
        feedMouseButton(MOUSE_BUTTON_LEFT, event.isLeftDown);
    }
    if (input.isShown) {
        feedButtonStateOnShow(MOUSE_BUTTON_LEFT, input.isLeftDown);
        feedMousePosition(input.mouse.x, input.mouse.y);
    } else if (input.isLeftDown) {
        // The frame's own state is what the game sees in it: a press where the frame shows
        // the pointer, a release where the pointer was before (so it needs no held frame of
        // its own), after which the pointer moves on.
        feedMousePosition(input.mouse.x, input.mouse.y);
        feedMouseButton(MOUSE_BUTTON_LEFT, true);
    } else {
        feedMouseButton(MOUSE_BUTTON_LEFT, false);
        feedMousePosition(input.mouse.x, input.mouse.y);
    }
    for (const int codePoint : input.typed) {
        feedCharacter(codePoint);
    }
    feedScriptedKeys(input);
}

RecordingDevice& recordingDevice() {
    static RecordingDevice device;
    return device;
}

}  // namespace

// ---- Test interface ---------------------------------------------------------------------

std::string toString(const DrawCall& call) {
    std::string out;
    auto number = [&out](int value) {
        out += std::to_string(value);
        out += ' ';
    };
    switch (call.kind) {
    case DrawKind::Clear:
        out += "clear ";
        break;
    case DrawKind::Rectangle:
    case DrawKind::RectangleLines:
        out += call.kind == DrawKind::Rectangle ? "rect " : "lines ";
        number(call.x);
        number(call.y);
        number(call.width);
        number(call.height);
        break;
    case DrawKind::Line:
        out += "line ";
        number(call.x);
        number(call.y);
        number(call.endX);
        number(call.endY);
        break;
    case DrawKind::Text:
        out += "text ";
        appendQuoted(out, call.text);
        out += ' ';
        number(call.x);
        number(call.y);
        number(call.fontSize);
        break;
    }
    appendHex(out, call.color);
    return out;
}

void useRecordingDevice(std::vector<ScriptedFrame> script, bool canOpenWindow) {
    if (IsWindowReady()) {
        CloseWindow();
    }
    Recording& state = recording();
    state.script = std::move(script);
    state.canOpenWindow = canOpenWindow;
    state.calls.clear();
    state.window = RecordedWindow{};
    state.frameCount = 0;
    state.clockSeconds = 0.0;
    state.pixels.clear();
    state.frame = Framebuffer{};
    state.scale = 1.0;
    state.windowWidth = 0;
    state.windowHeight = 0;
    state.monitorWidth = 0;
    state.monitorHeight = 0;
    installTestDevice(recordingDevice());
}

void setRecordingScale(double scale, int width, int height) {
    Recording& state = recording();
    state.scale = scale > 0.0 ? scale : 1.0;
    state.windowWidth = std::max(0, width);
    state.windowHeight = std::max(0, height);
}

void setRecordingMonitor(int width, int height) {
    Recording& state = recording();
    state.monitorWidth = std::max(0, width);
    state.monitorHeight = std::max(0, height);
}

void resizeRecordingWindow(int width, int height) {
    Recording& state = recording();
    if (state.frame.pixels == nullptr || width < 1 || height < 1) {
        return;
    }
    allocateFrame(state, width, height);
    feedExpose();
}

void setDrawCallLogging(bool isOn) {
    recording().isLogging = isOn;
}

const std::vector<DrawCall>& recordedDrawCalls() {
    return recording().calls;
}

const RecordedWindow& recordedWindow() {
    return recording().window;
}

int recordedFrameCount() {
    return recording().frameCount;
}

double recordedSeconds() {
    return recording().clockSeconds;
}

}  // namespace platform
