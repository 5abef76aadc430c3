// Tests of the message box of a desktop start, with the real program under a private Xvfb:
// started with --menu (as the menu entry starts it) or with GLYPHGRID_MESSAGE_BOX=1, a message
// that ends the game before its window opens is shown in a box as well as on standard error;
// started otherwise, or once the game's window has opened, no box appears.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "spawnedProcess.h"

// NOTE: Xlib's macros clash with names in GoogleTest, so its header comes last.
#include "xWindow.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* GAME_PROGRAM = GLYPHGRID_GAME_PROGRAM;
constexpr const char* EXAMPLES_DIR = GLYPHGRID_EXAMPLES_DIR;
constexpr const char* SHOT_DIR = GLYPHGRID_SHOT_DIR;
constexpr auto DEADLINE = std::chrono::seconds(30);
// The placement message and its English explanation, both shown in the box.
constexpr const char* PLACEMENT_MESSAGE =
    "konnte nicht alle W\xC3\xB6rter platzieren 1 von 2 \nThis word is longer than the grid's 20 "
    "letters: ABCDEFGHIJKLMNOPQRSTU (21); shorten or remove it\n";

std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string scratchPath(const std::string& name) {
    std::filesystem::create_directories(SHOT_DIR);
    return std::string(SHOT_DIR) + "/messageBox." + name;
}

// The pixels of `shot` that differ from its top-left pixel, the box's background.
int drawnPixels(const xwindow::Shot& shot) {
    int count = 0;
    for (const xwindow::Rgb& pixel : shot.pixels) {
        count += pixel == shot.pixels.front() ? 0 : 1;
    }
    return count;
}

class MessageBoxWindow : public ::testing::Test {
protected:
    void SetUp() override {
        display_ = XOpenDisplay(nullptr);
        ASSERT_NE(display_, nullptr) << "no X display; run this under withXvfb.sh";
    }

    void TearDown() override {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (display_ != nullptr) {
            XCloseDisplay(display_);
        }
    }

    // How the game is started: as a terminal starts it, as the menu entry does (--menu), or
    // with the variable.
    enum class Start { PLAIN, MENU_OPTION, VARIABLE };

    // Starts the game on `wordFile`, the way `how` says.
    void start(const std::string& name, const std::string& wordFile, Start how) {
        errPath_ = scratchPath(name + ".stderr.txt");
        std::vector<EnvChange> env = {{"GLYPHGRID_MESSAGE_BOX", std::nullopt}};
        std::vector<std::string> argv = {GAME_PROGRAM, wordFile};
        if (how == Start::VARIABLE) {
            env = {{"GLYPHGRID_MESSAGE_BOX", "1"}};
        } else if (how == Start::MENU_OPTION) {
            argv = {GAME_PROGRAM, "--menu", wordFile};
        }
        pid_ = spawnProcess(argv, env, scratchPath(name + ".stdout.txt"), errPath_);
        ASSERT_GT(pid_, 0);
    }

    ExitStatus waitForEnd() {
        const ExitStatus status = waitForExit(pid_, DEADLINE);
        if (status) {
            pid_ = -1;
        }
        return status;
    }

    // Shows the box for the message of a game that cannot start, checks it, closes it with
    // Return, and gives its screenshot.
    std::optional<xwindow::Shot> showBox(const std::string& name, const std::string& wordFile,
                                         Start how, const std::string& message) {
        start(name, wordFile, how);
        const Window box = xwindow::waitForTopWindow(display_, "Glyphgrid", 30000);
        EXPECT_NE(box, 0UL) << "no box titled Glyphgrid appeared";
        if (box == 0) {
            return std::nullopt;
        }
        // The message went on to standard error before the box, for whoever reads it there.
        EXPECT_EQ(readFile(errPath_), message);
        // A box, not the game's 800-pixel window.
        EXPECT_LT(xwindow::sizeOf(display_, box).first, 800);
        std::optional<xwindow::Shot> shot;
        for (int attempt = 0; attempt < 100 && !(shot && drawnPixels(*shot) > 0); ++attempt) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            shot = xwindow::capture(display_, box);
        }
        EXPECT_TRUE(shot && drawnPixels(*shot) > 0) << "the box shows nothing";
        if (shot) {
            xwindow::savePpm(*shot, scratchPath(name + ".ppm"));
        }
        // The game waits for the player to close the box; then it ends as it would have.
        EXPECT_EQ(waitForExit(pid_, std::chrono::milliseconds(300)), std::nullopt)
            << "the game ended with its box open";
        EXPECT_TRUE(xwindow::xdotool({"windowfocus", "--sync", std::to_string(box)}).isDone);
        EXPECT_TRUE(xwindow::xdotool({"key", "Return"}).isDone);
        EXPECT_EQ(waitForEnd(), 1);
        return shot;
    }

    Display* display_ = nullptr;
    pid_t pid_ = -1;
    std::string errPath_;
};

TEST_F(MessageBoxWindow, ShowsAMessageThatEndsTheGameBeforeItsWindow) {
    const std::string unplaceable = scratchPath("unplaceable.txt");
    std::ofstream(unplaceable) << "cat\nabcdefghijklmnopqrstu\n";
    // A short path of its own: the box grows with its text, and one under a deep build folder
    // would make it as wide as the game's window.
    const std::string missing = "/no-such-folder/missing.txt";
    const std::optional<xwindow::Shot> placement =
        showBox("placement", unplaceable, Start::MENU_OPTION, PLACEMENT_MESSAGE);
    const std::optional<xwindow::Shot> open = showBox(
        "open", missing, Start::VARIABLE, "Could not open file " + missing + " for reading ...\n");
    ASSERT_TRUE(placement && open);
    // Each box shows its own message.
    EXPECT_NE(placement->pixels, open->pixels);
}

TEST_F(MessageBoxWindow, WithoutTheVariableAFailureOpensNoWindow) {
    const std::string unplaceable = scratchPath("unplaceable.txt");
    std::ofstream(unplaceable) << "cat\nabcdefghijklmnopqrstu\n";
    start("plain", unplaceable, Start::PLAIN);
    // A box would keep the program waiting for its button.
    EXPECT_EQ(waitForEnd(), 1);
    EXPECT_EQ(readFile(errPath_), PLACEMENT_MESSAGE);
    EXPECT_EQ(xwindow::findTopWindow(display_, "Glyphgrid"), 0UL);
}

TEST_F(MessageBoxWindow, AGameWhoseWindowOpensShowsNoBox) {
    start("game", std::string(EXAMPLES_DIR) + "/animals.txt", Start::MENU_OPTION);
    const Window window = xwindow::waitForTopWindow(display_, "Glyphgrid", 30000);
    ASSERT_NE(window, 0UL);
    EXPECT_EQ(xwindow::sizeOf(display_, window).first, 800);
    ASSERT_TRUE(xwindow::xdotool({"windowfocus", "--sync", std::to_string(window)}).isDone);
    ASSERT_TRUE(xwindow::xdotool({"key", "Escape"}).isDone);
    // A box would keep the program waiting for its button.
    EXPECT_EQ(waitForEnd(), 0);
    EXPECT_EQ(readFile(errPath_), "");
}

}  // namespace
