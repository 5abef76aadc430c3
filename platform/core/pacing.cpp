// Frame pacing for SetTargetFPS: when a frame may end, and a monotonic clock to wait on.
#include "core/pacing.h"

#include <cerrno>
#include <cmath>
#include <ctime>

namespace platform {

void setTargetRate(FramePacer& pacer, int fps) {
    pacer.periodSeconds = fps > 0 ? 1.0 / fps : 0.0;
}

double frameDeadline(const FramePacer& pacer, double nowSeconds) {
    if (pacer.periodSeconds <= 0.0) {
        return nowSeconds;
    }
    const double deadline = pacer.lastFrameSeconds + pacer.periodSeconds;
    return deadline > nowSeconds ? deadline : nowSeconds;
}

double monotonicSeconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void sleepUntilSeconds(double deadline) {
    if (!(deadline > monotonicSeconds())) {
        return;
    }
    double whole = 0.0;
    const double fraction = std::modf(deadline, &whole);
    timespec until{};
    until.tv_sec = static_cast<time_t>(whole);
    until.tv_nsec = static_cast<long>(std::ceil(fraction * 1e9));
    if (until.tv_nsec >= 1000000000L) {
        until.tv_nsec = 999999999L;
    }
    // An absolute deadline, so a signal that interrupts the sleep does not stretch it.
    int result = 0;
    do {
        result = clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr);
    } while (result == EINTR);
    if (result == 0) {
        return;
    }
    // NOTE: clock interposers such as libfaketime reject absolute deadlines; without this
    // fallback such a frame would not wait at all and the game would take a whole core.
    for (double left = deadline - monotonicSeconds(); left > 0.0;
         left = deadline - monotonicSeconds()) {
        const timespec pause{static_cast<time_t>(left),
                             static_cast<long>(std::ceil((left - std::floor(left)) * 1e9))};
        if (nanosleep(&pause, nullptr) != 0 && errno != EINTR) {
            return;
        }
    }
}

}  // namespace platform
