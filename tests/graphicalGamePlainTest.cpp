// Tests that the plain game screen has no cheat mode, by running startGame on the recording
// device.
#include <gtest/gtest.h>

#include "graphicalGameTest.h"

namespace {

using namespace screenTest;

TEST(PlainScreen, CheatCodeChangesNothing) {
    const Script script = {typing(U"zeqa"), idle(), typing(U"zeqa"), typing(U"zeq\u0161")};
    runGame({CHEAT_GRID, CHEAT_WORDS}, script);
    for (int frame = 0; frame <= lastFrame(); ++frame) {
        EXPECT_EQ(fillsOf(frame), gridOf({})) << "frame " << frame;
    }
}

}  // namespace
