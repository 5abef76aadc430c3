// Test seam for time(): see pinnedTime.h. Linked with -Wl,--wrap=time, every call of time()
// in the program's own objects reaches __wrap_time.
#include "pinnedTime.h"

extern "C" std::time_t __real_time(std::time_t* result);
extern "C" std::time_t __wrap_time(std::time_t* result);

namespace {

bool isPinned = false;
std::time_t pinnedSeconds = 0;
int callCount = 0;

}  // namespace

void pinTime(std::time_t seconds) {
    isPinned = true;
    pinnedSeconds = seconds;
}

void unpinTime() {
    isPinned = false;
}

int timeCallCount() {
    return callCount;
}

extern "C" std::time_t __wrap_time(std::time_t* result) {
    ++callCount;
    if (!isPinned) {
        return __real_time(result);
    }
    if (result != nullptr) {
        *result = pinnedSeconds;
    }
    return pinnedSeconds;
}
