// Test seam for time(): programs linked with -Wl,--wrap=time get the time set here, so that
// code which seeds rand from the clock gives the same draws in every run.
#pragma once

#include <ctime>

// From now on time() gives `seconds`, until unpinTime().
void pinTime(std::time_t seconds);
// time() gives the real clock again.
void unpinTime();
// How often time() was called since the program started.
int timeCallCount();
