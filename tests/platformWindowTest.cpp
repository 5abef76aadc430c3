// Tests of the SDL device in a real X window (run under a private Xvfb by withXvfb.sh): size
// and title, a presented frame read back from the screen, pointer and keyboard input, Escape,
// the close control, signals, and what happens without a display.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/pacing.h"
#include "testing/testInterface.h"
#include "raylib.h"

#include <sys/wait.h>
#include <unistd.h>

// Last: Xlib defines macros such as None and Bool that other headers use as names.
#include "xWindow.h"

namespace {

constexpr double DEADLINE_SECONDS = 20.0;
constexpr int WIDTH = 333;
constexpr int HEIGHT = 444;
constexpr const char* TITLE = "Platform window test";

// The known frame: a green block, a dark blue outline, a white line and a text.
void drawKnownFrame() {
    ClearBackground(BLACK);
    DrawRectangle(10, 10, 40, 30, GREEN);
    DrawRectangleLines(60, 10, 50, 40, DARKBLUE);
    DrawLine(5, 100, 300, 140, WHITE);
    DrawText("Glyphgrid", 20, 200, 30, LIGHTGRAY);
    DrawRectangle(WIDTH - 3, HEIGHT - 3, 3, 3, WHITE);
}

class PlatformWindow : public ::testing::Test {
protected:
    void SetUp() override {
        display_ = XOpenDisplay(nullptr);
        ASSERT_NE(display_, nullptr) << "no X display; run under withXvfb.sh";
        platform::useSdlDevice();
        // The checks run between frames, and an idle window would sleep through them.
        platform::setIdleWaiting(false);
        InitWindow(WIDTH, HEIGHT, TITLE);
        ASSERT_TRUE(IsWindowReady());
        SetTargetFPS(60);
        ASSERT_TRUE(runFramesUntil([&] { return isViewable(); }))
            << "the window did not appear within the deadline";
    }

    void TearDown() override {
        CloseWindow();
        if (display_ != nullptr) {
            XCloseDisplay(display_);
        }
    }

    // Draws frames of `draw` until `isDone` holds after one, or the deadline passes.
    bool runFramesUntil(const std::function<bool()>& isDone,
                        const std::function<void()>& draw = drawKnownFrame) {
        const double deadline = platform::monotonicSeconds() + DEADLINE_SECONDS;
        while (platform::monotonicSeconds() < deadline) {
            BeginDrawing();
            draw();
            EndDrawing();
            if (isDone()) {
                return true;
            }
        }
        return false;
    }

    bool isViewable() {
        window_ = xwindow::findTopWindow(display_, TITLE);
        return window_ != 0;
    }

    ::testing::AssertionResult xdotool(const std::vector<std::string>& args) {
        const xwindow::XdotoolResult run = xwindow::xdotool(args);
        if (run.isDone) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "xdotool failed: " << run.errors;
    }

    std::string windowId() const { return std::to_string(window_); }

    Display* display_ = nullptr;
    Window window_ = 0;
};

TEST_F(PlatformWindow, HasTheAskedSizeAndTitle) {
    XWindowAttributes attributes{};
    ASSERT_NE(XGetWindowAttributes(display_, window_, &attributes), 0);
    EXPECT_EQ(attributes.width, WIDTH);
    EXPECT_EQ(attributes.height, HEIGHT);
    EXPECT_FALSE(WindowShouldClose());
}

TEST_F(PlatformWindow, ShowsThePresentedFramePixelByPixel) {
    // The frame equals the one before, so it is not presented again; an exposure still shows it.
    std::vector<std::string> mismatches;
    auto matches = [&] {
        const std::optional<xwindow::Shot> shot = xwindow::capture(display_, window_);
        if (!shot || shot->width != WIDTH || shot->height != HEIGHT) {
            return false;
        }
        mismatches.clear();
        for (int y = 0; y < HEIGHT; ++y) {
            for (int x = 0; x < WIDTH; ++x) {
                const Color expected = platform::pixelAt(x, y);
                if (!(shot->at(x, y) == xwindow::Rgb{expected.r, expected.g, expected.b}) &&
                    mismatches.size() < 5) {
                    mismatches.push_back(std::to_string(x) + "," + std::to_string(y));
                }
            }
        }
        return mismatches.empty();
    };
    EXPECT_TRUE(runFramesUntil(matches)) << "first differing pixel " << (mismatches.empty() ? "" : mismatches[0]);
    // The framebuffer itself holds the known frame, so the comparison above was not of blanks.
    auto isColor = [](Color c, Color expected) {
        return c.r == expected.r && c.g == expected.g && c.b == expected.b;
    };
    EXPECT_TRUE(isColor(platform::pixelAt(10, 10), GREEN));
    EXPECT_TRUE(isColor(platform::pixelAt(49, 39), GREEN));
    EXPECT_TRUE(isColor(platform::pixelAt(50, 40), BLACK));
    EXPECT_TRUE(isColor(platform::pixelAt(60, 30), DARKBLUE));
    EXPECT_TRUE(isColor(platform::pixelAt(5, 100), WHITE));
    EXPECT_TRUE(isColor(platform::pixelAt(300, 140), WHITE));
    EXPECT_TRUE(isColor(platform::pixelAt(WIDTH - 1, HEIGHT - 1), WHITE));
}

TEST_F(PlatformWindow, EscapeRequestsTheClose) {
    ASSERT_TRUE(xdotool({"windowfocus", "--sync", windowId()}));
    ASSERT_TRUE(xdotool({"key", "Escape"}));
    EXPECT_TRUE(runFramesUntil([] { return WindowShouldClose(); }));
}

TEST_F(PlatformWindow, TheCloseControlRequestsTheClose) {
    // Without a window manager the close control's message is sent as one would send it.
    ASSERT_TRUE(xwindow::requestClose(display_, window_));
    EXPECT_TRUE(runFramesUntil([] { return WindowShouldClose(); }));
}

TEST_F(PlatformWindow, ClicksAndPointerPositionsReachTheGame) {
    ASSERT_TRUE(xdotool({"mousemove", "--window", windowId(), "--sync", "50", "60"}));
    EXPECT_TRUE(runFramesUntil([] {
        const Vector2 mouse = GetMousePosition();
        return mouse.x == 50.0f && mouse.y == 60.0f;
    }));
    // A quick click: down and up arrive together, yet the game sees a press and then a release.
    ASSERT_TRUE(xdotool({"click", "1"}));
    std::string edges;
    EXPECT_TRUE(runFramesUntil([&] {
        if (IsMouseButtonPressed(MOUSE_BUTTON_LEFT)) {
            edges += 'P';
        }
        if (IsMouseButtonReleased(MOUSE_BUTTON_LEFT)) {
            edges += 'R';
        }
        return edges.size() >= 2;
    }));
    EXPECT_EQ(edges, "PR");
    // The right button (SDL's button 3) is raylib's MOUSE_BUTTON_RIGHT.
    ASSERT_TRUE(xdotool({"mousedown", "3"}));
    EXPECT_TRUE(runFramesUntil([] { return IsMouseButtonDown(MOUSE_BUTTON_RIGHT); }));
    EXPECT_FALSE(IsMouseButtonDown(MOUSE_BUTTON_LEFT));
    EXPECT_FALSE(IsMouseButtonDown(MOUSE_BUTTON_MIDDLE));
    ASSERT_TRUE(xdotool({"mouseup", "3"}));
    EXPECT_TRUE(runFramesUntil([] { return !IsMouseButtonDown(MOUSE_BUTTON_RIGHT); }));
}

TEST_F(PlatformWindow, TypedCharactersReachTheQueueInOrder) {
    ASSERT_TRUE(xdotool({"windowfocus", "--sync", windowId()}));
    ASSERT_TRUE(xdotool({"type", "--delay", "20", "zeqA"}));
    std::vector<int> typed;
    EXPECT_TRUE(runFramesUntil([&] {
        for (int c = GetCharPressed(); c != 0; c = GetCharPressed()) {
            typed.push_back(c);
        }
        return typed.size() >= 4;
    }));
    EXPECT_EQ(typed, (std::vector<int>{'z', 'e', 'q', 'A'}));
    EXPECT_FALSE(WindowShouldClose());
}

// The keys the game reads show as pressed, each in a frame, and type no characters; a held
// key repeats at the X server's autorepeat.
TEST_F(PlatformWindow, KeysReachTheGameAndTypeNothing) {
    ASSERT_TRUE(xdotool({"windowfocus", "--sync", windowId()}));
    ASSERT_TRUE(xdotool({"key", "Right", "Left", "Down", "Up", "Return", "KP_Enter", "BackSpace"}));
    const int keys[] = {KEY_RIGHT, KEY_LEFT, KEY_DOWN, KEY_UP, KEY_ENTER, KEY_KP_ENTER,
                        KEY_BACKSPACE};
    std::vector<int> pressed;
    std::vector<int> typed;
    EXPECT_TRUE(runFramesUntil([&] {
        for (const int key : keys) {
            if (IsKeyPressed(key)) {
                pressed.push_back(key);
            }
        }
        for (int c = GetCharPressed(); c != 0; c = GetCharPressed()) {
            typed.push_back(c);
        }
        return pressed.size() >= std::size(keys);
    }));
    EXPECT_EQ(pressed, std::vector<int>(std::begin(keys), std::end(keys)));
    EXPECT_TRUE(typed.empty());

    ASSERT_TRUE(xdotool({"keydown", "Right"}));
    int repeats = 0;
    EXPECT_TRUE(runFramesUntil([&] {
        repeats += IsKeyPressedRepeat(KEY_RIGHT) ? 1 : 0;
        return repeats >= 2;
    }));
    ASSERT_TRUE(xdotool({"keyup", "Right"}));
    EXPECT_FALSE(WindowShouldClose());
}

// A signal ends a program whose window is open as that signal does; SDL does not turn it into
// a close request (which would let the game end with status 0).
TEST(PlatformSignals, TermAndInterruptEndTheProgramAsSignals) {
    for (const int signalNumber : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signalNumber);
        const std::string title = "Platform signal test " + std::to_string(signalNumber);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            platform::useSdlDevice();
            InitWindow(120, 80, title.c_str());
            SetTargetFPS(60);
            while (!WindowShouldClose()) {
                BeginDrawing();
                ClearBackground(BLACK);
                EndDrawing();
            }
            const bool wasReady = IsWindowReady();
            CloseWindow();
            _exit(wasReady ? 0 : 3);
        }
        // Wait until the child's window is mapped, so that SDL has started in it.
        Display* display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
        const bool isShown = xwindow::waitForTopWindow(display, title.c_str(),
                                                       static_cast<int>(DEADLINE_SECONDS * 1000),
                                                       child) != 0;
        XCloseDisplay(display);
        EXPECT_TRUE(isShown) << "the child's window did not appear";
        kill(child, signalNumber);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status)) << "exit status " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        if (WIFSIGNALED(status)) {
            EXPECT_EQ(WTERMSIG(status), signalNumber);
        }
    }
}

// Run without an X server (DISPLAY unset, or naming none), under a timeout.
TEST(PlatformNoDisplay, WindowIsNotReadyAndShouldCloseAtOnce) {
    platform::useSdlDevice();
    InitWindow(800, 947, "Glyphgrid");
    EXPECT_FALSE(IsWindowReady());
    EXPECT_TRUE(WindowShouldClose());
    BeginDrawing();
    ClearBackground(BLACK);
    EndDrawing();
    CloseWindow();
    EXPECT_FALSE(IsWindowReady());
}

}  // namespace
