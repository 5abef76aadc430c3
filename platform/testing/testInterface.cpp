// The test interface's switches and the real window as tests use it.
#include <functional>
#include <utility>

#include "testing/testDevice.h"
#include "testing/testInterface.h"

namespace platform {
namespace {

// Process-wide state, read at each wait and each finished frame, so a switch changed in the middle
// of a run takes effect at the next one. Installing another device leaves the pacing, idle and
// observer settings as they were.
struct Switches {
    bool isPacingOn = true;
    bool isIdleWaitingOn = true;
    std::function<void(int)> frameObserver;
    TestDevice* device = nullptr;  // installed last
};

Switches& switches() {
    static Switches state;
    return state;
}

// This build's window, as the core would use it, with the test interface's switches.
class TestWindow final : public TestDevice {
public:
    bool openWindow(int width, int height, const char* title) override {
        // Dropped before the attempt, so after a failed open pixelAt finds no pixels and gives
        // black.
        lastFrame = Framebuffer{};
        return windowDevice().openWindow(width, height, title);
    }
    void closeWindow() override {
        windowDevice().closeWindow();
        lastFrame = Framebuffer{};
    }
    void readInput() override { windowDevice().readInput(); }
    Framebuffer framebuffer() override {
        // Keeps the pointer and dimensions, not a copy of the pixels, so pixelAt also sees what is
        // drawn into this frame later.
        lastFrame = windowDevice().framebuffer();
        return lastFrame;
    }
    double openedScale() override { return windowDevice().openedScale(); }
    bool monitorSize(int monitor, int* width, int* height) override {
        return windowDevice().monitorSize(monitor, width, height);
    }
    void present(const ClipRect& area) override { windowDevice().present(area); }
    double nowSeconds() override { return windowDevice().nowSeconds(); }
    Framebuffer shownFrame() override { return lastFrame; }

protected:
    void waitUntilEvent() override { windowDevice().waitForEvent(); }
    void sleepUntilPaced(double seconds) override { windowDevice().sleepUntil(seconds); }

private:
    Framebuffer lastFrame;  // as the core took it last
};

}  // namespace

void TestDevice::waitForEvent() {
    // Both switches must be on: with pacing off, setIdleWaiting(true) has no effect and the call
    // returns at once.
    if (switches().isPacingOn && switches().isIdleWaitingOn) {
        waitUntilEvent();
    }
}

void TestDevice::sleepUntil(double seconds) {
    if (switches().isPacingOn) {
        sleepUntilPaced(seconds);
    }
}

void TestDevice::frameFinished(int frame) {
    const std::function<void(int)>& observer = switches().frameObserver;
    // Calling an empty std::function would throw, and none is set by default.
    if (observer) {
        observer(frame);
    }
}

// Only the address is kept, here and for pixelAt, so the device must outlive its use; useSdlDevice
// therefore passes a static.
void installTestDevice(TestDevice& device) {
    switches().device = &device;
    installDevice(&device);
}

void useSdlDevice() {
    static TestWindow window;
    installTestDevice(window);
}

void setFramePacing(bool isOn) {
    switches().isPacingOn = isOn;
}

void setIdleWaiting(bool isOn) {
    switches().isIdleWaitingOn = isOn;
}

void setFrameObserver(std::function<void(int frame)> observer) {
    switches().frameObserver = std::move(observer);
}

Color pixelAt(int x, int y) {
    TestDevice* device = switches().device;
    const Framebuffer frame = device != nullptr ? device->shownFrame() : Framebuffer{};
    if (frame.pixels == nullptr || x < 0 || y < 0 || x >= frame.width || y >= frame.height) {
        return Color{0, 0, 0, 255};
    }
    // The pitch counts pixels, not bytes: with a pitch of 100, pixel (3, 2) is element 203.
    // Widening y first keeps the product out of int range limits.
    return unpackPixel(frame.pixels[static_cast<std::ptrdiff_t>(y) * frame.pitch + x]);
}

}  // namespace platform
