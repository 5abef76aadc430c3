// Plays a whole game in a real window (the SDL device under Xvfb, with real X input) and checks
// that after the first frame Glyphgrid's own code makes no heap allocation, apart from a glyph
// mask the first time its (code point, size) is drawn. Prints what the libraries allocated.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <cstring>
#include <string>
#include <vector>

#include "allocationCounter.h"
#include "game.h"
#include "graphicalGame+Cheats.h"
#include "gridHelpers.h"
#include "testing/testInterface.h"
#include "xWindow.h"

namespace {

constexpr const char* WORDS[] = {"CAT", "DOG", "BIRD"};
constexpr std::uint32_t WORD_COUNT = 3;
constexpr int SQUARE = 40;         // pixels of a square in the 20 x 20 grid
constexpr int GRID_TOP = 54;       // the banner's height
constexpr int WAIT_FRAMES = 120;   // frames a step waits for what it expects
constexpr const char* WIN_TEXT = "Congratulations! You won!";
constexpr Color DARKBLUE_FILL{0, 82, 172, 255};
constexpr Color FOUND_FILL{0, 228, 48, 255};
constexpr Color CHEAT_FILL{0, 30, 80, 255};
// Functions of the platform's glyph cache, the only code of ours that may allocate in a frame.
constexpr const char* GLYPH_FUNCTIONS[] = {"rasteriseGlyph", "createGlyph", "glyphIndex"};

int centreX(int column) { return column * SQUARE + SQUARE / 2; }
int centreY(int row) { return GRID_TOP + row * SQUARE + SQUARE / 2; }

enum class StepKind { FindWindow, Move, Press, Release, Type, Expect, Close };

// One thing the player does, or a pixel the game must show before the script goes on.
struct Step {
    StepKind kind;
    int x = 0;
    int y = 0;
    std::string text;  // characters to type, or what an Expect step checks
    Color color{0, 0, 0, 0};
};

Step makeStep(StepKind kind, int x = 0, int y = 0, const std::string& text = "",
              Color color = {0, 0, 0, 0}) {
    return {kind, x, y, text, color};
}

Step expectFill(int row, int column, Color color, const std::string& what) {
    // Three pixels in from the square's corner: inside the fill, clear of outlines and letter.
    return {StepKind::Expect, column * SQUARE + 3, GRID_TOP + row * SQUARE + 3, what, color};
}

void addDrag(std::vector<Step>& steps, int fromX, int fromY, int toX, int toY) {
    steps.push_back(makeStep(StepKind::Move, fromX, fromY));
    steps.push_back(makeStep(StepKind::Press));
    steps.push_back(makeStep(StepKind::Move, (fromX + toX) / 2, (fromY + toY) / 2));
    steps.push_back(makeStep(StepKind::Move, toX, toY));
    steps.push_back(makeStep(StepKind::Release));
}

void addFind(std::vector<Step>& steps, const Placement& word) {
    const int lastRow = word.row + (word.isVertical ? word.length - 1 : 0);
    const int lastColumn = word.column + (word.isVertical ? 0 : word.length - 1);
    addDrag(steps, centreX(word.column), centreY(word.row), centreX(lastColumn), centreY(lastRow));
}

bool isColour(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// Runs the script one step a frame from the frame observer, waiting at an Expect step until
// its pixel shows. Makes no heap allocation of its own while the game runs.
struct Player {
    std::vector<Step> steps;
    std::size_t next = 0;
    int waited = 0;
    xwindow::InputDriver* driver = nullptr;
    std::map<std::string, int> shownAt;  // Expect step -> frame that showed it (filled before)
    bool isDriven = true;
    bool isClosing = false;
    int lastFrame = 0;

    void onFrame(int frame) {
        lastFrame = frame;
        if (isClosing || next >= steps.size()) {
            return;
        }
        Step& step = steps[next];
        switch (step.kind) {
            case StepKind::FindWindow: isDriven = xwindow::findWindow(*driver, "Glyphgrid"); break;
            case StepKind::Move: isDriven = xwindow::movePointer(*driver, step.x, step.y); break;
            case StepKind::Press: isDriven = xwindow::setLeftButton(*driver, true); break;
            case StepKind::Release: isDriven = xwindow::setLeftButton(*driver, false); break;
            case StepKind::Type: isDriven = xwindow::typeText(*driver, step.text.c_str()); break;
            case StepKind::Expect:
                if (isColour(platform::pixelAt(step.x, step.y), step.color)) {
                    shownAt.find(step.text)->second = frame;
                } else if (++waited < WAIT_FRAMES) {
                    return;  // look again after the next frame
                }
                waited = 0;
                break;
            case StepKind::Close:
                isClosing = true;
                isDriven = xwindow::pressKey(*driver, XK_Escape);
                break;
        }
        ++next;
        if (!isDriven && !isClosing) {
            isClosing = true;
            xwindow::pressKey(*driver, XK_Escape);
        }
    }
};

bool isGlyphCache(const allocation::Site& site) {
    for (const std::string& frame : site.stack) {
        for (const char* function : GLYPH_FUNCTIONS) {
            if (frame.find(std::string("::") + function + "(") != std::string::npos) {
                return true;
            }
        }
    }
    return false;
}

std::string describe(const allocation::Site& site) {
    std::string text = std::to_string(site.count) + " allocation(s), " +
                       std::to_string(site.bytes) + " bytes, frames " +
                       std::to_string(site.firstFrame) + "-" + std::to_string(site.lastFrame) +
                       ", from " + site.caller + "\n";
    for (const std::string& frame : site.stack) {
        text += "    " + frame + "\n";
    }
    return text;
}

// What the libraries allocated during the counted frames, per library and per place.
void printLibraryAllocations(const std::vector<allocation::Site>& sites, int frames) {
    std::map<std::string, std::pair<long, long>> perLibrary;
    for (const allocation::Site& site : sites) {
        if (!site.object.empty()) {
            perLibrary[site.object].first += site.count;
            perLibrary[site.object].second += site.bytes;
        }
    }
    std::printf("Allocations by the libraries over %d frames after the first:\n", frames);
    for (const auto& [object, total] : perLibrary) {
        std::printf("  %-28s %7ld allocations (%.2f a frame), %9ld bytes\n", object.c_str(),
                    total.first, static_cast<double>(total.first) / frames, total.second);
    }
    std::printf("Their places, most allocations first:\n");
    std::vector<allocation::Site> sorted;
    for (const allocation::Site& site : sites) {
        if (!site.object.empty()) {
            sorted.push_back(site);
        }
    }
    std::sort(sorted.begin(), sorted.end(),
              [](const auto& a, const auto& b) { return a.count > b.count; });
    for (std::size_t i = 0; i < sorted.size() && i < 15; ++i) {
        std::printf("  [%s] %s", sorted[i].object.c_str(), describe(sorted[i]).c_str());
    }
}

TEST(Allocation, NoneFromGlyphgridAfterTheFirstFrame) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under tests/support/withXvfb.sh";
    static LetterGrid grid;
    static WordList words;
    for (std::uint32_t i = 0; i < WORD_COUNT; ++i) {
        std::snprintf(words[i], MAX_WORD_LENGTH, "%s", WORDS[i]);
    }
    ASSERT_EQ(createGlyphgrid(grid, GRID_SIZE, words, WORD_COUNT), WORD_COUNT);
    Placement placements[WORD_COUNT];
    for (std::uint32_t i = 0; i < WORD_COUNT; ++i) {
        ASSERT_TRUE(locate(grid, GRID_SIZE, WORDS[i], &placements[i])) << WORDS[i];
    }

    // A drag that finds a word, the cheat code on and off, the other words and the win, then
    // more play after the win, when every glyph has been drawn before.
    std::vector<Step> steps;
    steps.push_back(makeStep(StepKind::FindWindow));
    addFind(steps, placements[0]);
    steps.push_back(expectFill(placements[0].row, placements[0].column, FOUND_FILL, "found"));
    steps.push_back(makeStep(StepKind::Type, 0, 0, "zeqa"));
    steps.push_back(expectFill(placements[1].row, placements[1].column, CHEAT_FILL, "cheat on"));
    steps.push_back(makeStep(StepKind::Type, 0, 0, "zeqa"));
    steps.push_back(expectFill(placements[1].row, placements[1].column, DARKBLUE_FILL, "cheat off"));
    addFind(steps, placements[1]);
    addFind(steps, placements[2]);
    // Inside the win message's box, clear of its frame and text.
    steps.push_back(makeStep(StepKind::Expect, 195, 390, "win", FOUND_FILL));
    addDrag(steps, centreX(1), centreY(1), centreX(8), centreY(6));
    steps.push_back(makeStep(StepKind::Type, 0, 0, "zeqa"));
    steps.push_back(makeStep(StepKind::Type, 0, 0, "zeqa"));
    steps.push_back(makeStep(StepKind::Expect, 195, 390, "win still shown", FOUND_FILL));
    steps.push_back(makeStep(StepKind::Close));

    xwindow::InputDriver driver = xwindow::startInputDriver();
    ASSERT_GT(driver.pid, 0);
    Player player;
    player.steps = steps;
    player.driver = &driver;
    for (const Step& step : steps) {
        if (step.kind == StepKind::Expect) {
            player.shownAt[step.text] = -1;
        }
    }
    platform::useSdlDevice();
    // The player acts and checks between frames, and an idle game would sleep through it.
    platform::setIdleWaiting(false);
    platform::setFrameObserver([&player](int frame) {
        allocation::setPaused(true);
        player.onFrame(frame);
        allocation::setPaused(false);
        // Frame 0 sets everything up; from frame 1 on every allocation is counted.
        allocation::setFrame(frame + 1);
        if (frame == 0) {
            allocation::setCounting(true);
        }
    });
    const int isRun = startGame(grid, GRID_SIZE, words, WORD_COUNT, WINDOW_SIZE);
    allocation::setCounting(false);
    platform::setFrameObserver(nullptr);
    xwindow::stopInputDriver(driver);

    ASSERT_EQ(isRun, 1) << "the window did not open";
    EXPECT_TRUE(player.isDriven) << "the X input driver failed";
    for (const auto& [what, frame] : player.shownAt) {
        EXPECT_GE(frame, 0) << "never shown: " << what;
    }
    const int winFrame = player.shownAt["win"];
    const std::vector<allocation::Site> sites = allocation::countedSites();
    EXPECT_EQ(allocation::uncountedAllocations(), 0);

    // The win message is the only text drawn for the first time after frame 0: its characters
    // at its size, less the capitals that the grid shows at the same size.
    std::set<char> newCharacters(WIN_TEXT, WIN_TEXT + std::strlen(WIN_TEXT));
    for (std::uint32_t row = 0; row < GRID_SIZE; ++row) {
        for (std::uint32_t column = 0; column < GRID_SIZE; ++column) {
            newCharacters.erase(grid[row][column]);
        }
    }
    long glyphAllocations = 0;
    for (const allocation::Site& site : sites) {
        if (!site.object.empty()) {
            continue;
        }
        const bool isFirstGlyphUse = isGlyphCache(site) && site.firstFrame == winFrame &&
                                     site.lastFrame == winFrame;
        if (isFirstGlyphUse) {
            glyphAllocations += site.count;
        } else {
            ADD_FAILURE() << "Glyphgrid's own code allocated after the first frame: "
                          << describe(site);
        }
    }
    // One mask per new glyph, and the glyph table's growth at most as often.
    EXPECT_LE(glyphAllocations, 2 * static_cast<long>(newCharacters.size()));
    std::printf("Glyph masks made in the win frame %d: %ld allocations for %zu new characters\n",
                winFrame, glyphAllocations, newCharacters.size());
    printLibraryAllocations(sites, player.lastFrame);
}

}  // namespace
