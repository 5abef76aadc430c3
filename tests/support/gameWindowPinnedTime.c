/* Pins the seconds clock of a program under test: preloaded (LD_PRELOAD), it makes time()
 * give the number of seconds in GLYPHGRID_PINNED_TIME, so the game and gameWindowGrid seed
 * their generators alike and build the same grid.
 *
 * NOTE: only time() is replaced. libfaketime would pin the same second, but it also rewrites
 * absolute clock_nanosleep deadlines on the monotonic clock (which then fail with EINVAL even
 * with FAKETIME_DONT_FAKE_MONOTONIC), and the frame pacing of the game sleeps on those. */
#include <stdlib.h>
#include <time.h>

time_t time(time_t* result) {
    const char* pinned = getenv("GLYPHGRID_PINNED_TIME");
    time_t seconds = 0;
    if (pinned != NULL) {
        seconds = (time_t)strtoll(pinned, NULL, 10);
    } else {
        struct timespec now;
        clock_gettime(CLOCK_REALTIME, &now);
        seconds = now.tv_sec;
    }
    if (result != NULL) {
        *result = seconds;
    }
    return seconds;
}
