// Frame pacing when absolute sleeps are refused: clock_nanosleep is wrapped at link time to
// fail the way a clock interposer makes it fail, and the frame must still wait its period.
#include <gtest/gtest.h>

#include <cerrno>
#include <ctime>

#include "core/pacing.h"

namespace {
int refusedSleeps = 0;
}  // namespace

extern "C" int __wrap_clock_nanosleep(clockid_t, int, const timespec*, timespec*) {
    ++refusedSleeps;
    return EINVAL;
}

TEST(PlatformPacingFallback, RefusedAbsoluteSleepStillWaitsTheWholePeriod) {
    platform::FramePacer pacer;
    platform::setTargetRate(pacer, 60);
    for (int frame = 0; frame < 5; ++frame) {
        pacer.lastFrameSeconds = platform::monotonicSeconds();
        const double deadline = platform::frameDeadline(pacer, pacer.lastFrameSeconds);
        platform::sleepUntilSeconds(deadline);
        EXPECT_GE(platform::monotonicSeconds(), deadline) << "frame " << frame;
    }
    EXPECT_GE(refusedSleeps, 5);
}
