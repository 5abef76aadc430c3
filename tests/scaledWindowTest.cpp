// End-to-end tests of how the game window fits real screens: the scale it picks at start from
// the screen and the desktop's dpi, window and frame inside the screen, every word on it, a
// drag at the scaled positions that finds a word, a resize through the window manager, and an
// idle window drawn again when it is mapped again. Each case runs under its own Xvfb, shaped
// by CMake through withXvfb.sh's screen, window manager and dpi settings.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "childProcess.h"
#include "gameWindowLayout.h"
// NOTE: after GoogleTest, whose names Xlib's macros would clash with.
#include <X11/Xatom.h>

#include "xWindow.h"

namespace {

using namespace gameWindow;

using Clock = std::chrono::steady_clock;
using xwindow::Rgb;
using xwindow::Shot;
using xwindow::countPixels;

// Set by CMake.
constexpr const char* GAME_PROGRAM = GLYPHGRID_GAME_PROGRAM;
constexpr const char* GRID_TOOL = GLYPHGRID_GRID_TOOL;
constexpr const char* BUNDLED_LIST = GLYPHGRID_BUNDLED_LIST;
constexpr const char* PINNED_TIME_LIBRARY = GLYPHGRID_PINNED_TIME_LIBRARY;
constexpr const char* ASAN_LIBRARY = GLYPHGRID_ASAN_LIBRARY;
constexpr int PANEL_TOP = 854;
constexpr int WORD_STEP_X = 205;
constexpr int WORD_STEP_Y = 26;

constexpr Rgb BLACK_RGB{0, 0, 0};
constexpr Rgb WHITE_RGB{255, 255, 255};
constexpr Rgb DARKBLUE_RGB{0, 82, 172};
constexpr Rgb GREEN_RGB{0, 228, 48};

// The environment that pins time(), with ASan's runtime first in the sanitizer build.
std::vector<std::string> pinnedClock() {
    std::string preload = PINNED_TIME_LIBRARY;
    if (std::strlen(ASAN_LIBRARY) > 0) {
        preload = std::string(ASAN_LIBRARY) + ":" + preload;
    }
    return {"LD_PRELOAD=" + preload, std::string("GLYPHGRID_PINNED_TIME=") + PINNED_TIME};
}

// Where the game lays out its list: below the grid, four words a row (columnRows 0), or beside
// the grid in columns of columnRows words, down each column in turn.
struct ListLayout {
    int columnRows = 0;
};

// The logical window's width and height for the game's word list.
int gameWidth(const Game& game, ListLayout list = {}) {
    if (list.columnRows == 0) {
        return WIDTH;
    }
    const int columns = (static_cast<int>(game.words.size()) + list.columnRows - 1) / list.columnRows;
    return WIDTH + 5 + WORD_STEP_X * columns;
}

int gameHeight(const Game& game, ListLayout list = {}) {
    return list.columnRows > 0
               ? PANEL_TOP
               : PANEL_TOP + 15 + WORD_STEP_Y * static_cast<int>((game.words.size() + 3) / 4);
}

// The logical top-left corner of word i's text.
std::pair<int, int> wordCorner(std::size_t i, ListLayout list) {
    if (list.columnRows == 0) {
        return {5 + WORD_STEP_X * static_cast<int>(i % 4),
                PANEL_TOP + 15 + WORD_STEP_Y * static_cast<int>(i / 4)};
    }
    const auto rows = static_cast<std::size_t>(list.columnRows);
    return {WIDTH + 5 + WORD_STEP_X * static_cast<int>(i / rows),
            GRID_TOP + 15 + WORD_STEP_Y * static_cast<int>(i % rows)};
}

Game expectedGame(const std::string& wordFile) {
    const ChildResult run = runChild({GRID_TOOL, wordFile}, pinnedClock());
    EXPECT_EQ(run.status, 0) << run.errors;
    return parseGame(run.output);
}

// The squares of the first place where `word` reads across or down, first letter first.
std::vector<int> squaresOf(const Game& game, const std::string& word) {
    const std::vector<Occurrence> places = occurrencesOf(game, word);
    return places.empty() ? std::vector<int>{} : places.front().squares;
}

// How the logical window lies in the device window: device = offset + round(logical * scale).
struct Mapping {
    double scale = 1.0;
    int offsetX = 0;
    int offsetY = 0;
    int x(double logical) const { return offsetX + static_cast<int>(std::floor(logical * scale + 0.5)); }
    int y(double logical) const { return offsetY + static_cast<int>(std::floor(logical * scale + 0.5)); }
};

// The largest scale at which the game fits a window of width x height, centred.
Mapping fittedMapping(int width, int height, int logicalWidth, int logicalHeight) {
    Mapping mapping;
    mapping.scale = std::min(static_cast<double>(width) / logicalWidth,
                             static_cast<double>(height) / logicalHeight);
    mapping.offsetX = (width - mapping.x(logicalWidth)) / 2;
    mapping.offsetY = (height - mapping.y(logicalHeight)) / 2;
    return mapping;
}

// Device rows from `top` to `bottom` with white in them: the first and one past the last.
std::pair<int, int> inkRows(const Shot& shot, int top, int bottom, int right) {
    int first = -1;
    int last = -1;
    for (int y = top; y < bottom; ++y) {
        if (countPixels(shot, 0, y, right, y + 1, WHITE_RGB) > 0) {
            first = first < 0 ? y : first;
            last = y;
        }
    }
    return {first, last + 1};
}

std::string describe(const char* what, int x, int y) {
    return std::string(what) + " at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

// Where a window and its frame lie on the screen.
struct Placement {
    int left = 0;   // the window's inside, in root coordinates
    int top = 0;
    int width = 0;
    int height = 0;
    long frame[4] = {0, 0, 0, 0};  // left, right, top, bottom borders
};

// The screen's area that the desktop leaves windows (_NET_WORKAREA, without its panels): left,
// top, width and height; the whole screen when no window manager names one.
struct Area {
    long left = 0;
    long top = 0;
    long width = 0;
    long height = 0;
};

Area usableArea(Display* display) {
    Area area{0, 0, DisplayWidth(display, DefaultScreen(display)),
              DisplayHeight(display, DefaultScreen(display))};
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, DefaultRootWindow(display),
                           XInternAtom(display, "_NET_WORKAREA", False), 0, 4, False, XA_CARDINAL,
                           &type, &format, &count, &remaining, &data) == Success &&
        data != nullptr) {
        if (count == 4) {
            const long* values = reinterpret_cast<const long*>(data);
            area = Area{values[0], values[1], values[2], values[3]};
        }
        XFree(data);
    }
    return area;
}

// A panel across the top of the screen, `height` pixels tall, as a desktop's: a dock window
// that reserves its strip, so that the window manager's usable area starts below it. Waits
// until the usable area says so; gives 0 when it never does (within about 11 seconds).
Window openTopPanel(Display* display, long height) {
    const int screenWidth = DisplayWidth(display, DefaultScreen(display));
    const Window panel = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0,
                                             static_cast<unsigned>(screenWidth),
                                             static_cast<unsigned>(height), 0, 0, 0);
    const Atom dock = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DOCK", False);
    XChangeProperty(display, panel, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM,
                    32, PropModeReplace, reinterpret_cast<const unsigned char*>(&dock), 1);
    // left, right, top, bottom, then the start and end of each strip along its edge
    const long strut[12] = {0, 0, height, 0, 0, 0, 0, 0, 0, screenWidth - 1, 0, 0};
    XChangeProperty(display, panel, XInternAtom(display, "_NET_WM_STRUT_PARTIAL", False),
                    XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(strut),
                    12);
    // NOTE: a window mapped while the window manager is still starting may never be managed
    // by it, and then its strip is never kept; mapped again, it is.
    for (int attempt = 0; attempt < 10; ++attempt) {
        XMapWindow(display, panel);
        XSync(display, False);
        const auto deadline = Clock::now() + std::chrono::seconds(1);
        while (Clock::now() < deadline) {
            if (usableArea(display).top == height) {
                return panel;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        XUnmapWindow(display, panel);
        XSync(display, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return 0;
}

// ---- The game under test ---------------------------------------------------------------------

class ScaledWindow : public ::testing::Test {
public:  // also for the helpers of several cases below
    void SetUp() override {
        display_ = XOpenDisplay(nullptr);
        ASSERT_NE(display_, nullptr) << "no X display; run this under withXvfb.sh";
    }

    void TearDown() override {
        stopGame();
        if (display_ != nullptr) {
            XCloseDisplay(display_);
        }
    }

    // Starts the game on `wordFile` with `environment` added and waits for its window.
    void startGame(const std::string& wordFile, const std::vector<std::string>& environment = {}) {
        game_ = expectedGame(wordFile);
        ASSERT_EQ(game_.grid.size(), static_cast<std::size_t>(SIDE));
        std::vector<std::string> variables = pinnedClock();
        variables.insert(variables.end(), environment.begin(), environment.end());
        pid_ = fork();
        ASSERT_GE(pid_, 0);
        if (pid_ == 0) {
            for (std::string& variable : variables) {
                putenv(variable.data());
            }
            execl(GAME_PROGRAM, GAME_PROGRAM, wordFile.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        window_ = xwindow::waitForTopWindow(display_, "Glyphgrid", 30000, pid_);
        ASSERT_NE(window_, 0UL) << "no Glyphgrid window appeared";
        ASSERT_TRUE(waitForScreen("the first frame", [this](const Shot& shot) {
            const Mapping at = mappingOf(shot);
            const int x = at.x(4);
            const int y = at.y(GRID_TOP + 4);
            return shot.contains(x, y) && shot.at(x, y) == DARKBLUE_RGB
                       ? ""
                       : describe("no dark blue first square", x, y);
        }));
    }

    void stopGame() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

    // The mapping for a screenshot of the window at the size the game chose or was given.
    Mapping mappingOf(const Shot& shot) const {
        return fittedMapping(shot.width, shot.height, gameWidth(game_, list_),
                             gameHeight(game_, list_));
    }

    Placement placement() {
        Placement at;
        XWindowAttributes attributes{};
        XGetWindowAttributes(display_, window_, &attributes);
        Window child = 0;
        XTranslateCoordinates(display_, window_, DefaultRootWindow(display_), 0, 0, &at.left,
                              &at.top, &child);
        at.width = attributes.width;
        at.height = attributes.height;
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long remaining = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display_, window_, XInternAtom(display_, "_NET_FRAME_EXTENTS", False),
                               0, 4, False, XA_CARDINAL, &type, &format, &count, &remaining,
                               &data) == Success &&
            data != nullptr) {
            if (count == 4) {
                std::memcpy(at.frame, data, sizeof at.frame);
            }
            XFree(data);
        }
        return at;
    }

    // Takes screenshots until `mismatch` finds nothing wrong or the deadline passes.
    ::testing::AssertionResult waitForScreen(const std::string& step,
                                             const std::function<std::string(const Shot&)>& mismatch) {
        const auto deadline = Clock::now() + STEP_DEADLINE;
        std::string wrong = "no screenshot could be taken";
        do {
            if (const std::optional<Shot> shot = xwindow::capture(display_, window_)) {
                wrong = mismatch(*shot);
                if (wrong.empty()) {
                    return ::testing::AssertionSuccess();
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } while (Clock::now() < deadline);
        return ::testing::AssertionFailure() << step << ": " << wrong;
    }

    Shot shot() {
        std::optional<Shot> taken = xwindow::capture(display_, window_);
        EXPECT_TRUE(taken);
        return taken.value_or(Shot{});
    }

    ::testing::AssertionResult xdotool(const std::vector<std::string>& args) {
        const xwindow::XdotoolResult run = xwindow::xdotool(args);
        return run.isDone ? ::testing::AssertionSuccess()
                          : ::testing::AssertionFailure() << "xdotool failed: " << run.errors;
    }

    // Drags with the real pointer from the centre of the word's first square to that of its
    // last, at the window's scaled positions, each step waiting for the frame showing it; then
    // waits for the word's squares to turn green.
    ::testing::AssertionResult findWordByDragging(const std::string& word) {
        const std::vector<int> squares = squaresOf(game_, word);
        if (squares.empty()) {
            return ::testing::AssertionFailure() << word << " reads nowhere in the grid";
        }
        const Mapping at = mappingOf(shot());
        auto centre = [&](int square) {
            return std::pair{at.x((square % SIDE) * SQUARE + SQUARE / 2),
                             at.y(GRID_TOP + (square / SIDE) * SQUARE + SQUARE / 2)};
        };
        const auto [startX, startY] = centre(squares.front());
        const auto [endX, endY] = centre(squares.back());
        const std::string window = std::to_string(window_);
        auto lineAt = [](int x, int y) {
            return [x, y](const Shot& shot) {
                return countPixels(shot, x - 2, y - 2, x + 3, y + 3, WHITE_RGB) > 0
                           ? ""
                           : describe("no white line", x, y);
            };
        };
        constexpr int MOVES = 4;
        for (int k = 0; k <= MOVES; ++k) {
            const int x = startX + (endX - startX) * k / MOVES;
            const int y = startY + (endY - startY) * k / MOVES;
            if (auto done = xdotool({"mousemove", "--window", window, std::to_string(x),
                                     std::to_string(y)});
                !done) {
                return done;
            }
            if (k == 0) {
                if (auto done = xdotool({"mousedown", "1"}); !done) {
                    return done;
                }
            }
            if (auto done = waitForScreen("dragging " + word, lineAt(x, y)); !done) {
                return done;
            }
        }
        if (auto done = xdotool({"mouseup", "1"}); !done) {
            return done;
        }
        return waitForScreen("finding " + word, [&](const Shot& shot) -> std::string {
            for (const int square : squares) {
                const int x = at.x((square % SIDE) * SQUARE + 5);
                const int y = at.y(GRID_TOP + (square / SIDE) * SQUARE + 25);
                if (!(shot.at(x, y) == GREEN_RGB)) {
                    return describe("the found word's square is not green", x, y);
                }
            }
            return "";
        });
    }

    // The window and its frame inside the screen, the picture filling the window at the scale
    // its width gives, and every word's text on the screen. Gives that scale.
    // The window, its frame included, in the middle of the usable area (to a pixel).
    double expectFitsTheScreen() {
        const Placement at = placement();
        const Area usable = usableArea(display_);
        const long outerLeft = at.left - at.frame[0];
        const long outerTop = at.top - at.frame[2];
        const long outerWidth = at.width + at.frame[0] + at.frame[1];
        const long outerHeight = at.height + at.frame[2] + at.frame[3];
        EXPECT_GE(outerLeft, usable.left);
        EXPECT_GE(outerTop, usable.top);
        EXPECT_LE(outerLeft + outerWidth, usable.left + usable.width);
        EXPECT_LE(outerTop + outerHeight, usable.top + usable.height);
        EXPECT_NEAR(outerLeft, usable.left + (usable.width - outerWidth) / 2, 1)
            << "not centred across the usable area";
        EXPECT_NEAR(outerTop, usable.top + (usable.height - outerHeight) / 2, 1)
            << "not centred down the usable area";
        const double scale = static_cast<double>(at.width) / gameWidth(game_, list_);
        EXPECT_NEAR(at.height, gameHeight(game_, list_) * scale, 1.0)
            << "the window is not the game's shape";
        const Shot taken = shot();
        const Mapping map = mappingOf(taken);
        for (std::size_t i = 0; i < game_.words.size(); ++i) {
            const auto [x, y] = wordCorner(i, list_);
            EXPECT_GT(countPixels(taken, map.x(x), map.y(y), map.x(x + 12 * game_.words[i].size()),
                                  map.y(y + 18), WHITE_RGB),
                      0)
                << "no text of word " << i << " " << game_.words[i] << " at device "
                << map.x(x) << ", " << map.y(y);
        }
        return scale;
    }

    // The device height of the banner's first line of text.
    int bannerInkHeight() {
        const Shot taken = shot();
        const Mapping map = mappingOf(taken);
        const auto [first, end] = inkRows(taken, 0, map.y(24), map.x(WIDTH));
        EXPECT_GE(first, 0) << "no banner text";
        return end - first;
    }

    Display* display_ = nullptr;
    Window window_ = 0;
    pid_t pid_ = -1;
    Game game_;
    ListLayout list_;  // the layout the game is expected to choose on the test's screen
};

// A file of `count` (at most 400) different two-letter words; at the pinned second 100 of them
// all find a place.
std::string wordFileOf(const TempDir& dir, int count) {
    const std::string letters = "ABCDEFGHIKLMNOPRSTUW";
    std::string text;
    for (int i = 0; i < count; ++i) {
        const int pair = i * 43 % 400;  // 43 and 400 share no factor: every pair once
        text += letters[static_cast<std::size_t>(pair / 20)];
        text += letters[static_cast<std::size_t>(pair % 20)];
        text += '\n';
    }
    return dir.write("words.txt", text);
}

// 1366 x 768 under openbox: the 947-pixel game is shrunk so that it and its title bar fit.
TEST_F(ScaledWindow, FitsALaptopScreen) {
    ASSERT_NO_FATAL_FAILURE(startGame(BUNDLED_LIST));
    const double scale = expectFitsTheScreen();
    EXPECT_LT(scale, 0.82);
    EXPECT_GT(scale, 0.7);
    EXPECT_TRUE(findWordByDragging(game_.words.front()));
    EXPECT_TRUE(findWordByDragging(game_.words.back()));
}

// The same screen with a 100-pixel panel across its top: the window fits and is centred in
// what the panel leaves.
TEST_F(ScaledWindow, FitsAndIsCentredBesideAPanel) {
    ASSERT_NE(openTopPanel(display_, 100), 0UL) << "the window manager kept no room for the panel";
    ASSERT_NO_FATAL_FAILURE(startGame(BUNDLED_LIST));
    const double scale = expectFitsTheScreen();
    EXPECT_LT(scale, 0.72);
    EXPECT_TRUE(findWordByDragging(game_.words.front()));
}

// A hundred words on wide screens under openbox: the list goes beside the grid in four
// columns of 25, so the window is shown larger than the 1519-pixel page of grid above list
// could be (0.49 on 1366 x 768, 0.69 on 1920 x 1080), its list's text at least 12 pixels high,
// and drags still find words at the scaled positions.
void expectAHundredWordsBesideTheGrid(ScaledWindow& test) {
    const TempDir dir;
    test.list_.columnRows = 25;
    ASSERT_NO_FATAL_FAILURE(test.startGame(wordFileOf(dir, 100)));
    ASSERT_EQ(test.game_.words.size(), 100U);
    const double tallScale =
        static_cast<double>(usableArea(test.display_).height) / gameHeight(test.game_);
    const double scale = test.expectFitsTheScreen();
    // At most the desktop's own scale, 1 on these screens.
    EXPECT_GE(scale, std::min(1.0, 1.5 * tallScale))
        << "the grid is not half as large again as below the list";
    EXPECT_GE(18.0 * scale, 12.0) << "the list's text is below 12 pixels";
    EXPECT_TRUE(test.findWordByDragging(test.game_.words[57]));
    EXPECT_TRUE(test.findWordByDragging(test.game_.words[99]));
}

TEST_F(ScaledWindow, AHundredWordsStandBesideTheGridOnALaptop) {
    expectAHundredWordsBesideTheGrid(*this);
}

TEST_F(ScaledWindow, AHundredWordsStandBesideTheGridOnAFullHdScreen) {
    expectAHundredWordsBesideTheGrid(*this);
}

// 3840 x 2160 with Xft.dpi 192: twice as wide with text twice as tall; GLYPHGRID_SCALE=1
// gives the unscaled 800-pixel window.
TEST_F(ScaledWindow, DoublesOnAHighDpiScreenAndTheScaleCanBeChosen) {
    ASSERT_NO_FATAL_FAILURE(startGame(BUNDLED_LIST));
    EXPECT_DOUBLE_EQ(expectFitsTheScreen(), 2.0);
    const int doubled = bannerInkHeight();
    EXPECT_TRUE(findWordByDragging(game_.words[1]));
    stopGame();
    ASSERT_NO_FATAL_FAILURE(startGame(BUNDLED_LIST, {"GLYPHGRID_SCALE=1"}));
    EXPECT_EQ(xwindow::sizeOf(display_, window_), std::make_pair(WIDTH, gameHeight(game_)));
    const int unscaled = bannerInkHeight();
    EXPECT_NEAR(doubled, 2 * unscaled, 2) << "the banner's first line is " << doubled
                                          << " pixels high at scale 2, " << unscaled << " at 1";
}

// A resize through the window manager: the picture takes the largest scale that fits, centred
// on black, and a drag at its new positions finds a word.
TEST_F(ScaledWindow, FollowsAResizeThroughTheWindowManager) {
    ASSERT_NO_FATAL_FAILURE(startGame(BUNDLED_LIST));
    for (const auto& [width, height] : {std::pair{1000, 700}, std::pair{500, 740}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        ASSERT_TRUE(xdotool({"windowsize", std::to_string(window_), std::to_string(width),
                             std::to_string(height)}));
        const Mapping map = fittedMapping(width, height, WIDTH, gameHeight(game_));
        ASSERT_TRUE(waitForScreen("the resized window", [&](const Shot& shot) -> std::string {
            if (shot.width != width || shot.height != height) {
                return "the window is " + std::to_string(shot.width) + " x " +
                       std::to_string(shot.height);
            }
            const int left = map.x(0);
            const int top = map.y(GRID_TOP);
            if (!(shot.at(left + 2, top + 3) == DARKBLUE_RGB)) {
                return describe("no dark blue square", left + 2, top + 3);
            }
            const int blackX = map.offsetX > 0 ? left - 1 : left + 1;
            const int blackY = map.offsetX > 0 ? top + 3 : map.offsetY - 1;
            if (blackY < 0 || !(shot.at(blackX, blackY) == BLACK_RGB)) {
                return describe("no black beside the picture", blackX, blackY);
            }
            return "";
        }));
        EXPECT_TRUE(findWordByDragging(game_.words[width == 1000 ? 2 : 3]));
    }
}

// An idle game's window that is unmapped and mapped again loses its pixels; the game shows
// them again at once, though its frames have not changed.
TEST_F(ScaledWindow, AnIdleWindowMappedAgainIsDrawnAgain) {
    ASSERT_NO_FATAL_FAILURE(startGame(BUNDLED_LIST));
    const std::string window = std::to_string(window_);
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(xdotool({"windowunmap", "--sync", window}));
        ASSERT_TRUE(xdotool({"windowmap", "--sync", window}));
        ASSERT_TRUE(waitForScreen("mapped again", [](const Shot& shot) {
            return countPixels(shot, 0, GRID_TOP, shot.width, shot.height, DARKBLUE_RGB) >
                           shot.width * shot.height / 2
                       ? ""
                       : std::string("the grid is not shown");
        }));
    }
}

}  // namespace
