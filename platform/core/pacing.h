// Frame pacing for SetTargetFPS: when a frame may end, and a monotonic clock to wait on.
#pragma once

namespace platform {

struct FramePacer {
    double periodSeconds = 0.0;     // shortest frame; 0 when uncapped
    double lastFrameSeconds = 0.0;  // when the previous frame ended (or the window opened)
};

// `fps` frames a second at most; 0 or less removes the cap.
void setTargetRate(FramePacer& pacer, int fps);

// The time until which a frame ending at `nowSeconds` waits: one period after the previous
// frame ended, or `nowSeconds` itself when uncapped or already late. A late frame is not made
// up for later: the next period counts from when this frame really ends.
double frameDeadline(const FramePacer& pacer, double nowSeconds);

// Seconds on the monotonic clock.
double monotonicSeconds();

// Sleeps until monotonicSeconds() reaches `deadline`, without spinning.
void sleepUntilSeconds(double deadline);

}  // namespace platform
