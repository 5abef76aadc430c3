// Tests that a scaled window plays as an unscaled one: lines dragged at the device positions
// of a scaled window find the same words, on the recording device.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphicalGameTest.h"

namespace {

using namespace screenTest;

Vector2 scaled(Vector2 logical, double scale) {
    return {static_cast<float>(logical.x * scale), static_cast<float>(logical.y * scale)};
}

TEST(FindingWordsScaled, ADragAtTheScaledPositionsFindsTheSameWord) {
    Rows grid = gridOf({"", "", "", "..CAT", "..DOG"});
    place(grid, 8, 10, "EEL", /*isDown=*/true);
    const std::vector<std::string> words = {"CAT", "DOG", "EEL"};
    struct Case {
        const char* name;
        Vector2 from;
        Vector2 to;
        Squares found;
    };
    const Case cases[] = {
        {"row word", centre(3, 2), centre(3, 4), {{3, 2}, {3, 3}, {3, 4}}},
        {"column word from its end", centre(10, 10), centre(8, 10), {{8, 10}, {9, 10}, {10, 10}}},
        {"one square short", centre(4, 2), centre(4, 3), {}},
    };
    for (const double scale : {0.75, 1.5, 2.0}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at scale " + std::to_string(scale));
            runGame({grid, words}, drag(scaled(c.from, scale), scaled(c.to, scale)), true, scale);
            EXPECT_EQ(squaresMarked(2, 'g'), c.found);
        }
    }
}

}  // namespace
