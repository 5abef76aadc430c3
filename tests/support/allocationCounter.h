// Counts the heap allocations of the whole process while switched on, grouped by call stack,
// and tells afterwards whose code made each: the program's own or a shared library's.
// Linking allocationCounter.cpp replaces malloc and its kin and operator new in the program.
#pragma once

#include <string>
#include <vector>

namespace allocation {

// Switches counting on or off. The first call warms up the stack walker, whose first use
// allocates. While off, allocations are passed through uncounted.
void setCounting(bool isOn);

// Numbers the allocations made from now on with `frame`.
void setFrame(int frame);

// Leaves out the allocations of the calling thread while `isPaused` (the test's own work).
void setPaused(bool isPaused);

// All allocations made at one place, with the frames in which they happened.
struct Site {
    std::string caller;  // the first function outside the C and C++ runtimes and std templates
    std::string object;  // the program's own code: "" ; else the shared library's file name
    std::vector<std::string> stack;  // the callers, innermost first, inline frames included
    long count = 0;
    long bytes = 0;
    int firstFrame = 0;
    int lastFrame = 0;
};

// The places counted so far, symbolised. Call with counting off.
std::vector<Site> countedSites();

// Allocations that found no room in the table of places; 0 unless the table overflowed.
long uncountedAllocations();

}  // namespace allocation
