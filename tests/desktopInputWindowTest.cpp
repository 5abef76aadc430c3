// End-to-end tests of the game in windows as real desktops give them: under a window manager
// (openbox), on an X screen of depth 30, as a Wayland client of weston, with a remapped
// Escape, and idle. The game runs with a pinned time(), so its grid is known beforehand; the
// pointer and keys are the X server's own (xdotool and XTest). Each case runs under its own
// Xvfb (withXvfb.sh), shaped by the environment CMake gives it.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "childProcess.h"
#include "gameWindowLayout.h"
#include "gridHelpers.h"
#include "spawnedProcess.h"
// Last: Xlib defines macros such as None and Bool that other headers use as names.
#include "xWindow.h"

#include <X11/keysym.h>
#include <X11/extensions/XTest.h>

namespace {

using namespace gameWindow;

using Clock = std::chrono::steady_clock;

// Set by CMake: the program, the grid tool, the bundled lists, where failed screenshots go,
// the library that pins time(), and the ASan runtime (empty outside the sanitizer build).
constexpr const char* GAME_PROGRAM = GLYPHGRID_GAME_PROGRAM;
constexpr const char* GRID_TOOL = GLYPHGRID_GRID_TOOL;
constexpr const char* EXAMPLES_DIR = GLYPHGRID_EXAMPLES_DIR;
constexpr const char* SHOT_DIR = GLYPHGRID_SHOT_DIR;
constexpr const char* PINNED_TIME_LIBRARY = GLYPHGRID_PINNED_TIME_LIBRARY;
constexpr const char* ASAN_LIBRARY = GLYPHGRID_ASAN_LIBRARY;
constexpr int GRID_BOTTOM = GRID_TOP + SIDE * SQUARE;

using xwindow::Rgb;
using xwindow::Shot;
using xwindow::countPixels;

constexpr Rgb WHITE_RGB{255, 255, 255};
constexpr Rgb DARKBLUE_RGB{0, 82, 172};
constexpr Rgb GREEN_RGB{0, 228, 48};

// ---- The expected game -----------------------------------------------------------------------

std::string bundledList() { return std::string(EXAMPLES_DIR) + "/animals.txt"; }

std::string preloadForPinnedTime() {
    std::string preload = PINNED_TIME_LIBRARY;
    if (std::strlen(ASAN_LIBRARY) > 0) {
        preload = std::string(ASAN_LIBRARY) + ":" + preload;
    }
    return preload;
}

// The grid the game builds from the bundled list at the pinned second, and where `word`
// reads in it.
::testing::AssertionResult locateWord(const std::string& word, Placement* placement) {
    const ChildResult run =
        runChild({GRID_TOOL, bundledList()},
                 {"LD_PRELOAD=" + preloadForPinnedTime(), std::string("GLYPHGRID_PINNED_TIME=") + PINNED_TIME});
    if (run.status != 0) {
        return ::testing::AssertionFailure() << "gameWindowGrid failed: " << run.errors;
    }
    static LetterGrid grid;
    std::istringstream lines(run.output);
    std::string line;
    for (int row = 0; row < SIDE && std::getline(lines, line); ++row) {
        std::memcpy(grid[row], line.data(), std::min<std::size_t>(line.size(), SIDE));
    }
    if (!locate(grid, SIDE, word, placement)) {
        return ::testing::AssertionFailure() << word << " reads nowhere in the expected grid";
    }
    return ::testing::AssertionSuccess();
}

struct Point {
    int x = 0;
    int y = 0;
};

Point squareCentre(int row, int col) {
    return {col * SQUARE + SQUARE / 2, GRID_TOP + row * SQUARE + SQUARE / 2};
}

Point firstLetter(const Placement& word) { return squareCentre(word.row, word.column); }

Point lastLetter(const Placement& word) {
    const int last = word.length - 1;
    return word.isVertical ? squareCentre(word.row + last, word.column)
                           : squareCentre(word.row, word.column + last);
}

// ---- What a screenshot shows -----------------------------------------------------------------

// "" when every square shows its plain or found fill, else the first that does not.
std::string gridMismatch(const Shot& shot) {
    for (int row = 0; row < SIDE; ++row) {
        for (int col = 0; col < SIDE; ++col) {
            const int x = col * SQUARE + 4;
            const int y = GRID_TOP + row * SQUARE + 4;
            if (!shot.contains(x, y) || !(shot.at(x, y) == DARKBLUE_RGB || shot.at(x, y) == GREEN_RGB)) {
                return "square (" + std::to_string(row) + ", " + std::to_string(col) +
                       ") shows no square's fill at (" + std::to_string(x) + ", " +
                       std::to_string(y) + ")";
            }
        }
    }
    return "";
}

std::string lineMismatch(const Shot& shot, bool isLineWanted) {
    const bool isLineShown = countPixels(shot, 0, GRID_TOP, shot.width, GRID_BOTTOM, WHITE_RGB) > 0;
    if (isLineShown == isLineWanted) {
        return "";
    }
    return isLineWanted ? "no white selection line over the grid"
                        : "a white selection line over the grid, though no button is held";
}

std::string foundMismatch(const Shot& shot, const Placement& word) {
    for (int k = 0; k < word.length; ++k) {
        const int row = word.isVertical ? word.row + k : word.row;
        const int col = word.isVertical ? word.column : word.column + k;
        const int x = col * SQUARE + 4;
        const int y = GRID_TOP + row * SQUARE + 4;
        if (!shot.contains(x, y) || !(shot.at(x, y) == GREEN_RGB)) {
            return "square (" + std::to_string(row) + ", " + std::to_string(col) +
                   ") of the word is not shown found";
        }
    }
    return "";
}

// Voluntary context switches of all threads of `pid` so far: each is a wake-up from a sleep.
long wakeUpsOf(pid_t pid) {
    long total = 0;
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        std::istringstream status(readFile(task.path() / "status"));
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0) {
                total += std::stol(line.substr(line.find(':') + 1));
            }
        }
    }
    return total;
}

// ---- The game under test ---------------------------------------------------------------------

class DesktopGame : public ::testing::Test {
protected:
    void SetUp() override {
        display_ = XOpenDisplay(nullptr);
        ASSERT_NE(display_, nullptr) << "no X display; run this under withXvfb.sh";
    }

    void TearDown() override {
        endGame();
        if (display_ != nullptr) {
            XCloseDisplay(display_);
        }
    }

    void endGame() {
        if (gamePid_ > 0) {
            kill(gamePid_, SIGKILL);
            waitpid(gamePid_, nullptr, 0);
            gamePid_ = -1;
        }
    }

    std::string scratchPath(const std::string& step) const {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name() + "." + step;
        for (char& c : name) {
            c = std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '.' ? c : '-';
        }
        std::filesystem::create_directories(SHOT_DIR);
        return std::string(SHOT_DIR) + "/" + name;
    }

    // Starts the game on the bundled list with the pinned time() and `changes`, through
    // `launcher` (a command that runs its last two arguments) when one is given; with
    // `isXWindow` waits for its X window and gives it the focus.
    void startGame(std::vector<EnvChange> changes = {}, bool isXWindow = true,
                   std::vector<std::string> launcher = {}) {
        changes.push_back({"LD_PRELOAD", preloadForPinnedTime()});
        changes.push_back({"GLYPHGRID_PINNED_TIME", PINNED_TIME});
        errPath_ = scratchPath("stderr.txt");
        launcher.insert(launcher.end(), {GAME_PROGRAM, bundledList()});
        gamePid_ = spawnProcess(launcher, changes, "/dev/null", errPath_);
        ASSERT_GT(gamePid_, 0) << "could not start " << GAME_PROGRAM;
        if (!isXWindow) {
            return;
        }
        const int ms = static_cast<int>(std::chrono::milliseconds(STEP_DEADLINE).count());
        window_ = xwindow::waitForTopWindow(display_, "Glyphgrid", ms, gamePid_);
        ASSERT_NE(window_, 0UL) << "no viewable window titled \"Glyphgrid\" within the deadline";
        ASSERT_TRUE(xdotool({"windowactivate", "--sync", windowId()}));
        ASSERT_TRUE(waitForScreen("first frame", gridMismatch));
    }

    // Without a window manager: waits for the game's window (its own, unframed) and its first
    // frame, leaving the focus where it is.
    void waitForUnmanagedWindow() {
        const int ms = static_cast<int>(std::chrono::milliseconds(STEP_DEADLINE).count());
        window_ = xwindow::waitForTopWindow(display_, "Glyphgrid", ms, gamePid_);
        ASSERT_NE(window_, 0UL) << "no viewable window titled \"Glyphgrid\" within the deadline";
        ASSERT_TRUE(waitForScreen("first frame", gridMismatch));
    }

    // Sends the game's window a left button event at (x, y) of its own, as the X server would
    // deliver it, wherever the pointer is.
    void sendLeftButton(bool isPress, Point at) {
        XEvent event{};
        event.xbutton.type = isPress ? ButtonPress : ButtonRelease;
        event.xbutton.display = display_;
        event.xbutton.window = window_;
        event.xbutton.root = DefaultRootWindow(display_);
        event.xbutton.time = CurrentTime;
        event.xbutton.x = at.x;
        event.xbutton.y = at.y;
        event.xbutton.state = isPress ? 0 : Button1Mask;
        event.xbutton.button = Button1;
        event.xbutton.same_screen = True;
        XSendEvent(display_, window_, True, isPress ? ButtonPressMask : ButtonReleaseMask, &event);
        XSync(display_, False);
    }

    std::string windowId() const { return std::to_string(window_); }

    ::testing::AssertionResult xdotool(const std::vector<std::string>& args) {
        const xwindow::XdotoolResult run = xwindow::xdotool(args);
        if (run.isDone) {
            return ::testing::AssertionSuccess();
        }
        std::string command = "xdotool";
        for (const std::string& arg : args) {
            command += " " + arg;
        }
        return ::testing::AssertionFailure() << command << " failed: " << run.errors;
    }

    std::vector<std::string> moveTo(Point point) {
        return {"mousemove", "--window", windowId(), std::to_string(point.x), std::to_string(point.y)};
    }

    // Takes screenshots of `window` (the game's by default) until `mismatch` finds nothing
    // wrong in one or the deadline passes; then the last one stays in the build directory.
    ::testing::AssertionResult waitForScreen(const std::string& step,
                                             const std::function<std::string(const Shot&)>& mismatch,
                                             Window window = 0) {
        const auto deadline = Clock::now() + STEP_DEADLINE;
        std::optional<Shot> last;
        std::string wrong = "no screenshot of the window could be taken";
        while (true) {
            if (std::optional<Shot> shot = xwindow::capture(display_, window != 0 ? window : window_)) {
                wrong = mismatch(*shot);
                if (wrong.empty()) {
                    return ::testing::AssertionSuccess();
                }
                last = std::move(shot);
            }
            if (Clock::now() > deadline) {
                break;
            }
            std::this_thread::sleep_for(POLL_PAUSE);
        }
        std::string path = "(none)";
        if (last) {
            path = scratchPath(step + ".ppm");
            xwindow::savePpm(*last, path);
        }
        return ::testing::AssertionFailure() << step << ": " << wrong << "; screenshot " << path;
    }

    // Drags from the first letter of `word` to its last in one go, press, moves and release
    // back to back, and waits for the word to show found.
    ::testing::AssertionResult dragQuickly(const std::string& step, const Placement& word) {
        const Point from = firstLetter(word);
        const Point to = lastLetter(word);
        const Point middle{(from.x + to.x) / 2, (from.y + to.y) / 2};
        std::vector<std::string> args = moveTo(from);
        for (const std::vector<std::string>& more :
             {std::vector<std::string>{"mousedown", "1"}, moveTo(middle), moveTo(to),
              std::vector<std::string>{"mouseup", "1"}}) {
            args.insert(args.end(), more.begin(), more.end());
        }
        if (auto done = xdotool(args); !done) {
            return done;
        }
        return waitForScreen(step, [&word](const Shot& shot) {
            std::string wrong = foundMismatch(shot, word);
            return wrong.empty() ? lineMismatch(shot, false) : wrong;
        });
    }

    // Presses a key by its place on the keyboard (an X keycode), whatever the layout makes
    // of it.
    void pressKeycode(unsigned keycode) {
        XTestFakeKeyEvent(display_, keycode, True, CurrentTime);
        XTestFakeKeyEvent(display_, keycode, False, CurrentTime);
        XSync(display_, False);
    }

    ::testing::AssertionResult expectExit(int wanted) {
        const ExitStatus status = waitForExit(gamePid_, STEP_DEADLINE);
        if (!status) {
            return ::testing::AssertionFailure() << "the game did not end within the deadline";
        }
        gamePid_ = -1;
        if (*status != wanted) {
            return ::testing::AssertionFailure()
                   << "the game ended with status " << *status << ", wanted " << wanted
                   << "; it wrote \"" << readFile(errPath_) << "\"";
        }
        return ::testing::AssertionSuccess();
    }

    Display* display_ = nullptr;
    Window window_ = 0;
    pid_t gamePid_ = -1;
    std::string errPath_;
};

// Press on a letter, minimise the window, release while it is hidden, restore it: no line
// follows the pointer, and the next drag, at any speed, finds its word.
TEST_F(DesktopGame, MinimisedDuringADragLeavesNoLine) {
    Placement cat;
    ASSERT_TRUE(locateWord("CAT", &cat));
    Placement dog;
    ASSERT_TRUE(locateWord("DOG", &dog));
    ASSERT_NO_FATAL_FAILURE(startGame());
    const Point start = firstLetter(cat);
    ASSERT_TRUE(xdotool(moveTo(start)));
    ASSERT_TRUE(xdotool({"mousedown", "1"}));
    ASSERT_TRUE(xdotool(moveTo({start.x + 30, start.y + 5})));
    ASSERT_TRUE(waitForScreen("line while dragging", [](const Shot& shot) { return lineMismatch(shot, true); }));
    ASSERT_TRUE(xdotool({"windowminimize", "--sync", windowId()}));
    ASSERT_TRUE(xdotool({"mouseup", "1"}));
    ASSERT_TRUE(xdotool({"windowactivate", "--sync", windowId()}));
    ASSERT_TRUE(xdotool(moveTo({start.x + 60, start.y + 15})));
    ASSERT_TRUE(waitForScreen("restored", [](const Shot& shot) {
        const std::string wrong = gridMismatch(shot);
        return wrong.empty() ? lineMismatch(shot, false) : wrong;
    }));
    ASSERT_TRUE(dragQuickly("next drag", dog));
    ASSERT_TRUE(dragQuickly("the drag after", cat));
}

// The same without a window manager, the window mapped again with the pointer outside it: it
// gets neither the focus nor the pointer, and still the release missed while it was hidden
// ends the line as soon as it shows.
TEST_F(DesktopGame, ShownAgainWithoutFocusItDropsTheLine) {
    ASSERT_NO_FATAL_FAILURE(startGame({}, false));
    ASSERT_NO_FATAL_FAILURE(waitForUnmanagedWindow());
    const Point start = squareCentre(5, 5);
    ASSERT_TRUE(xdotool(moveTo(start)));
    ASSERT_TRUE(xdotool({"mousedown", "1"}));
    ASSERT_TRUE(xdotool(moveTo({start.x + 60, start.y + 5})));
    ASSERT_TRUE(waitForScreen("line while dragging", [](const Shot& shot) { return lineMismatch(shot, true); }));
    ASSERT_TRUE(xdotool({"windowunmap", "--sync", windowId()}));
    ASSERT_TRUE(xdotool({"mouseup", "1"}));
    ASSERT_TRUE(xdotool({"mousemove", "0", "0"}));
    ASSERT_TRUE(xdotool({"windowmap", "--sync", windowId()}));
    ASSERT_TRUE(waitForScreen("shown again", [](const Shot& shot) {
        const std::string wrong = gridMismatch(shot);
        return wrong.empty() ? lineMismatch(shot, false) : wrong;
    }));
}

// A press is placed where its own event says, not where the pointer last moved: X's press at
// the first letter of CAT, with the pointer resting on another square, and the release at its
// last letter find the word.
TEST_F(DesktopGame, APressStartsTheLineWhereItsEventSays) {
    Placement cat;
    ASSERT_TRUE(locateWord("CAT", &cat));
    ASSERT_NO_FATAL_FAILURE(startGame({}, false));
    ASSERT_NO_FATAL_FAILURE(waitForUnmanagedWindow());
    const Point away = squareCentre((cat.row + 10) % SIDE, (cat.column + 10) % SIDE);
    ASSERT_TRUE(xdotool(moveTo(away)));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    sendLeftButton(true, firstLetter(cat));
    sendLeftButton(false, lastLetter(cat));
    EXPECT_TRUE(waitForScreen("CAT found", [&cat](const Shot& shot) { return foundMismatch(shot, cat); }));
}

// xdotool's press, moves and release back to back: the line starts where the button went
// down and is judged where it came up.
TEST_F(DesktopGame, APressMoveReleaseWithNoDelaysFindsItsWord) {
    for (const char* name : {"CAT", "EAGLE", "PENGUIN"}) {
        SCOPED_TRACE(name);
        Placement word;
        ASSERT_TRUE(locateWord(name, &word));
        if (gamePid_ < 0) {
            ASSERT_NO_FATAL_FAILURE(startGame());
        }
        ASSERT_TRUE(dragQuickly(std::string("finding ") + name, word));
    }
}

// Escape as the layout has it: with Caps Lock remapped to Escape that key quits, and with the
// two swapped the Escape key (typing Caps Lock now) does not.
TEST_F(DesktopGame, EscapeIsTakenByItsSymbolInTheLayout) {
    const unsigned capsKey = XKeysymToKeycode(display_, XK_Caps_Lock);
    const unsigned escapeKey = XKeysymToKeycode(display_, XK_Escape);
    ASSERT_NE(capsKey, 0u);
    ASSERT_NE(escapeKey, 0u);
    struct LayoutCase {
        const char* option;
        std::vector<unsigned> keysThatStay;
        unsigned keyThatQuits;
    };
    const LayoutCase cases[] = {
        {"caps:escape", {}, capsKey},
        {"caps:swapescape", {escapeKey}, capsKey},
    };
    Placement cat;
    ASSERT_TRUE(locateWord("CAT", &cat));
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.option);
        const ChildResult layout = runChild({"/usr/bin/setxkbmap", "-option", "", "-option", c.option});
        ASSERT_EQ(layout.status, 0) << layout.errors;
        ASSERT_NO_FATAL_FAILURE(startGame());
        for (const unsigned key : c.keysThatStay) {
            pressKeycode(key);
        }
        // A drag after the key still finds its word, so the key did not end the game.
        ASSERT_TRUE(dragQuickly("after the keys that do not quit", cat));
        pressKeycode(c.keyThatQuits);
        EXPECT_TRUE(expectExit(0));
        endGame();
    }
    runChild({"/usr/bin/setxkbmap", "-option", ""});
}

// A screen of depth 30 refuses the plain window surface; the game still shows and plays.
TEST_F(DesktopGame, ShowsAndPlaysOnAScreenOfDepth30) {
    ASSERT_EQ(DefaultDepth(display_, DefaultScreen(display_)), 30) << "run with a depth-30 screen";
    Placement cat;
    ASSERT_TRUE(locateWord("CAT", &cat));
    // NOTE: There the window is shown through SDL's OpenGL renderer, and Mesa's driver keeps
    // a little memory past its unloading at exit, which the sanitizer build would report as
    // the game's leak; its other checks stay on.
    const char* asanOptions = std::getenv("ASAN_OPTIONS");
    ASSERT_NO_FATAL_FAILURE(startGame(
        {{"ASAN_OPTIONS", std::string(asanOptions != nullptr ? asanOptions : "") + ":detect_leaks=0"}}));
    ASSERT_TRUE(dragQuickly("finding CAT", cat));
    ASSERT_TRUE(xdotool({"key", "Escape"}));
    EXPECT_TRUE(expectExit(0));
}

// As a Wayland client of weston (nested in the Xvfb, its output one X window): the window
// opens and shows the grid.
TEST_F(DesktopGame, OpensAsAWaylandClientAndShowsTheGrid) {
    ASSERT_NE(std::getenv("WAYLAND_DISPLAY"), nullptr) << "run with GLYPHGRID_XVFB_WESTON";
    ASSERT_NO_FATAL_FAILURE(startGame({{"SDL_VIDEODRIVER", "wayland"}}, false));
    const int ms = static_cast<int>(std::chrono::milliseconds(STEP_DEADLINE).count());
    const Window output = xwindow::waitForTopWindow(display_, "Weston Compositor - screen0", ms);
    ASSERT_NE(output, 0UL) << "weston's output window is not there";
    // 400 squares of 40 x 40, most of each the dark blue fill.
    EXPECT_TRUE(waitForScreen("grid in weston", [](const Shot& shot) -> std::string {
        const int blue = countPixels(shot, 0, 0, shot.width, shot.height, DARKBLUE_RGB);
        return blue > SIDE * SIDE * 800 ? "" : "only " + std::to_string(blue) + " dark blue pixels";
    }, output));
    EXPECT_EQ(waitForExit(gamePid_, std::chrono::milliseconds(0)), std::nullopt)
        << "the game ended; it wrote \"" << readFile(errPath_) << "\"";
    kill(gamePid_, SIGTERM);
    EXPECT_EQ(waitForExit(gamePid_, STEP_DEADLINE), -SIGTERM);
    gamePid_ = -1;
}

// A compositor that goes away under a running game ends it as a lost X server does: with the
// window message and status 1, not as a player's quit.
TEST_F(DesktopGame, AKilledCompositorEndsTheGameWithTheWindowMessage) {
    const char* westonPid = std::getenv("GLYPHGRID_XVFB_WESTON_PID");
    ASSERT_NE(westonPid, nullptr) << "run with GLYPHGRID_XVFB_WESTON";
    ASSERT_NO_FATAL_FAILURE(startGame({{"SDL_VIDEODRIVER", "wayland"}}, false));
    const int ms = static_cast<int>(std::chrono::milliseconds(STEP_DEADLINE).count());
    const Window output = xwindow::waitForTopWindow(display_, "Weston Compositor - screen0", ms);
    ASSERT_NE(output, 0UL) << "weston's output window is not there";
    ASSERT_TRUE(waitForScreen("grid in weston", [](const Shot& shot) -> std::string {
        const int blue = countPixels(shot, 0, 0, shot.width, shot.height, DARKBLUE_RGB);
        return blue > SIDE * SIDE * 800 ? "" : "only " + std::to_string(blue) + " dark blue pixels";
    }, output));
    ASSERT_EQ(kill(static_cast<pid_t>(std::stol(westonPid)), SIGKILL), 0);
    ASSERT_TRUE(expectExit(1));
    const std::string errors = readFile(errPath_);
    EXPECT_NE(errors.find("Could not open the game window ...\n"), std::string::npos) << errors;
}

// Started with standard input, output and error closed, the game finds them open on
// /dev/null, so that the display's connection cannot take one of their numbers.
TEST_F(DesktopGame, StandardStreamsClosedAtStartAreOpenedOnDevNull) {
    ASSERT_NO_FATAL_FAILURE(
        startGame({}, true, {"/bin/sh", "-c", "exec \"$0\" \"$1\" <&- >&- 2>&-"}));
    for (const int descriptor : {0, 1, 2}) {
        SCOPED_TRACE(descriptor);
        std::error_code error;
        const std::filesystem::path target = std::filesystem::read_symlink(
            "/proc/" + std::to_string(gamePid_) + "/fd/" + std::to_string(descriptor), error);
        EXPECT_EQ(target.string(), "/dev/null") << error.message();
    }
    ASSERT_TRUE(xdotool({"key", "Escape"}));
    EXPECT_TRUE(expectExit(0));
}

// Idle, the game sleeps until input comes, and then answers it at once.
TEST_F(DesktopGame, IdleGameSleepsAndAnswersAtOnce) {
    Placement cat;
    ASSERT_TRUE(locateWord("CAT", &cat));
    ASSERT_NO_FATAL_FAILURE(startGame());
    // Let the start-up's events (mapping, focus, exposure) pass.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    constexpr double SECONDS = 4.0;
    const long before = wakeUpsOf(gamePid_);
    std::this_thread::sleep_for(std::chrono::duration<double>(SECONDS));
    const double perSecond = static_cast<double>(wakeUpsOf(gamePid_) - before) / SECONDS;
    // A paced loop wakes 60 times a second.
    EXPECT_LT(perSecond, 5.0) << "the idle game woke " << perSecond << " times a second";

    const auto pressed = Clock::now();
    ASSERT_TRUE(dragQuickly("finding CAT while idle", cat));
    const double answerSeconds = std::chrono::duration<double>(Clock::now() - pressed).count();
    EXPECT_LT(answerSeconds, 5.0) << "the drag showed after " << answerSeconds << " s";
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ASSERT_TRUE(xdotool({"key", "Escape"}));
    EXPECT_TRUE(expectExit(0));
}

}  // namespace
