// What the test devices share: the test interface's switches, the frame observer, pixelAt.
#pragma once

#include "core/device.h"

namespace platform {

// A device that tests install. It paces frames and waits for events only as the test
// interface's switches allow, tells the frame observer of every finished frame and shows
// pixelAt its latest frame.
class TestDevice : public Device {
public:
    void waitForEvent() final;
    void sleepUntil(double seconds) final;
    void frameFinished(int frame) override;
    // The framebuffer that pixelAt reads: the latest frame's, or empty.
    virtual Framebuffer shownFrame() = 0;

protected:
    ~TestDevice() = default;
    // The device's own waits, behind the switches.
    virtual void waitUntilEvent() = 0;
    virtual void sleepUntilPaced(double seconds) = 0;
};

// Makes the next InitWindow use `device`, which pixelAt reads from then on.
void installTestDevice(TestDevice& device);

}  // namespace platform
