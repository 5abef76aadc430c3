// End-to-end tests of the game programs in a real X window. Each program runs with a pinned
// time(), so its grid is known beforehand (gameWindowGrid prints it); xdotool moves the real
// pointer and types on the real keyboard, and screenshots of the window are checked pixel by
// pixel. Each case runs under its own Xvfb (withXvfb.sh), with DISPLAY pointing at it.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

// NOTE: Xlib defines macros such as None and Bool that clash with names in GoogleTest, so its
// headers come after GoogleTest.
#include "fillNotes.h"
#include "gameWindowLayout.h"
#include "spawnedProcess.h"
#include "xWindow.h"

namespace {

using namespace gameWindow;

using Clock = std::chrono::steady_clock;

// Set by CMake: the programs, the grid tool, the bundled lists, where failed screenshots go,
// the library that pins time(), and the ASan runtime (empty outside the sanitizer build).
constexpr const char* GAME_PROGRAM = GLYPHGRID_GAME_PROGRAM;
constexpr const char* PLAIN_PROGRAM = GLYPHGRID_PLAIN_PROGRAM;
constexpr const char* GRID_TOOL = GLYPHGRID_GRID_TOOL;
constexpr const char* EXAMPLES_DIR = GLYPHGRID_EXAMPLES_DIR;
constexpr const char* SHOT_DIR = GLYPHGRID_SHOT_DIR;
constexpr const char* PINNED_TIME_LIBRARY = GLYPHGRID_PINNED_TIME_LIBRARY;
constexpr const char* ASAN_LIBRARY = GLYPHGRID_ASAN_LIBRARY;

constexpr int PANEL_TOP = 854;    // top of the word list
constexpr int WORD_STEP_X = 205;  // from one word of the list to the next
constexpr int WORD_STEP_Y = 26;   // from one row of words to the next
constexpr int WIN_BOX_X = 185;    // top-left corner of the win box
constexpr int WIN_BOX_Y = 380;
constexpr int WIN_BOX_HEIGHT = 70;  // font size 30 + 40
constexpr int WIN_FRAME = 5;        // width of its white frame

constexpr const char* CHEAT_CODE = "zeqa";

using xwindow::Rgb;
using xwindow::Shot;
using xwindow::countPixels;

constexpr Rgb BLACK_RGB{0, 0, 0};
constexpr Rgb WHITE_RGB{255, 255, 255};
constexpr Rgb DARKBLUE_RGB{0, 82, 172};
constexpr Rgb GREEN_RGB{0, 228, 48};
constexpr Rgb LIGHTGRAY_RGB{200, 200, 200};
constexpr Rgb CHEAT_RGB{0, 30, 80};
constexpr Rgb YELLOW_RGB{253, 249, 0};

std::string toString(Rgb colour) {
    return std::string("(").append(std::to_string(colour.r)) + ", " + std::to_string(colour.g) +
           ", " + std::to_string(colour.b) + ")";
}

// ---- Processes -------------------------------------------------------------------------------

std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// CPU time that process `pid` has used so far, user and system, in seconds; -1 when unknown.
double cpuSecondsOf(pid_t pid) {
    const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t end = stat.rfind(')');  // the command name may hold blanks
    if (end == std::string::npos) {
        return -1.0;
    }
    std::istringstream fields(stat.substr(end + 2));
    std::string field;
    double ticks = 0.0;
    // After the name: state is field 3, utime and stime are fields 14 and 15.
    for (int number = 3; number <= 15 && fields >> field; ++number) {
        if (number >= 14) {
            ticks += std::stod(field);
        }
    }
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

std::string scratchPath(const std::string& name) {
    std::filesystem::create_directories(SHOT_DIR);
    return std::string(SHOT_DIR) + "/" + name;
}

// Runs a short helper (xdotool, the grid tool) to its end; gives its status and output.
struct RunResult {
    ExitStatus status;
    std::string output;
    std::string errors;
};

RunResult runToEnd(const std::vector<std::string>& argv,
                   const std::vector<EnvChange>& changes = {}) {
    const std::string base = scratchPath("helper." + std::to_string(getpid()));
    const pid_t pid = spawnProcess(argv, changes, base + ".out", base + ".err");
    if (pid < 0) {
        return {std::nullopt, "", "could not start " + argv[0]};
    }
    RunResult result{waitForExit(pid, STEP_DEADLINE), "", ""};
    if (!result.status) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    result.output = readFile(base + ".out");
    result.errors = readFile(base + ".err");
    return result;
}

// The environment that pins time(). ASan's runtime has to be the first library loaded, so in
// the sanitizer build it stands before the pinning library.
std::vector<EnvChange> pinnedClock(const char* seconds = PINNED_TIME) {
    std::string preload = PINNED_TIME_LIBRARY;
    if (std::strlen(ASAN_LIBRARY) > 0) {
        preload = std::string(ASAN_LIBRARY) + ":" + preload;
    }
    return {{"LD_PRELOAD", preload}, {"GLYPHGRID_PINNED_TIME", seconds}};
}

// ---- The expected game -----------------------------------------------------------------------

// The game of `wordFile` at second `seconds`, which is also its puzzle number.
std::optional<Game> expectedGame(const std::string& wordFile, std::string& problem,
                                 const char* seconds = PINNED_TIME) {
    const RunResult run = runToEnd({GRID_TOOL, wordFile}, pinnedClock(seconds));
    if (run.status != 0) {
        problem = "gameWindowGrid failed: " + run.errors;
        return std::nullopt;
    }
    Game game = parseGame(run.output);
    if (game.grid.size() != SIDE) {
        problem = "gameWindowGrid printed " + std::to_string(game.grid.size()) + " rows";
        return std::nullopt;
    }
    return game;
}

// The squares that the cheat code shades: every occurrence of every listed word.
std::vector<bool> locatedSquares(const Game& game) {
    std::vector<bool> located(SIDE * SIDE, false);
    for (const std::string& word : game.words) {
        for (const Occurrence& occurrence : occurrencesOf(game, word)) {
            for (const int square : occurrence.squares) {
                located[square] = true;
            }
        }
    }
    return located;
}

// What the window should show when no line is being dragged.
struct ScreenState {
    std::vector<bool> isFoundSquare = std::vector<bool>(SIDE * SIDE, false);
    std::vector<bool> isFoundWord;
    bool isCheatShown = false;  // the located squares take the cheat fill
    int cursor = -1;            // the square framed by the keyboard's cursor; -1 for none

    bool isWon() const {
        for (const bool isFound : isFoundWord) {
            if (!isFound) {
                return false;
            }
        }
        return true;
    }
};

// ---- Screenshots -----------------------------------------------------------------------------

// Saves `shot` as a PPM in the build directory and gives the path.
std::string saveShot(const Shot& shot, const std::string& name) {
    std::string fileName;
    for (const char c : name) {
        fileName += std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '-';
    }
    const std::string path = scratchPath(fileName + ".ppm");
    xwindow::savePpm(shot, path);
    return path;
}

// The connection to the test's own X server, for finding the game's window and reading its
// pixels. Input goes through xdotool, as a player's would through the devices.
class XScreen {
public:
    XScreen() : display_(XOpenDisplay(nullptr)) {}
    ~XScreen() {
        if (display_ != nullptr) {
            XCloseDisplay(display_);
        }
    }
    XScreen(const XScreen&) = delete;
    XScreen& operator=(const XScreen&) = delete;

    bool isOpen() const { return display_ != nullptr; }

    // The first viewable window titled `title`, looked for until `timeout`; 0 when none.
    Window findWindow(const std::string& title, Clock::duration timeout) {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(timeout).count();
        return xwindow::waitForTopWindow(display_, title.c_str(), static_cast<int>(ms));
    }

    std::string titleOf(Window window) { return xwindow::titleOf(display_, window); }
    std::pair<int, int> sizeOf(Window window) { return xwindow::sizeOf(display_, window); }
    std::optional<Shot> capture(Window window) { return xwindow::capture(display_, window); }

    // Destroys `window` as another X client may.
    void destroy(Window window) {
        XDestroyWindow(display_, window);
        XSync(display_, False);
    }

private:
    Display* display_;
};

// ---- What a screenshot should show -----------------------------------------------------------

int squareLeft(int index) { return (index % SIDE) * SQUARE; }
int squareTop(int index) { return GRID_TOP + (index / SIDE) * SQUARE; }
std::pair<int, int> squareCentre(int index) {
    return {squareLeft(index) + SQUARE / 2, squareTop(index) + SQUARE / 2};
}

std::string squareName(const Game& game, int index) {
    const int row = index / SIDE;
    const int col = index % SIDE;
    return "square (" + std::to_string(row) + ", " + std::to_string(col) + ") '" +
           letterText(game, game.grid[row][col]) + "'";
}

// "" when pixel (x, y) has `colour`, else what is wrong.
std::string pixelMismatch(const Shot& shot, int x, int y, Rgb colour, const std::string& what) {
    if (!shot.contains(x, y)) {
        return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") of " + what +
               " lies outside the " + std::to_string(shot.width) + " x " +
               std::to_string(shot.height) + " window";
    }
    if (shot.at(x, y) == colour) {
        return "";
    }
    return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") of " + what + " is " +
           toString(shot.at(x, y)) + ", expected " + toString(colour);
}

// The banner: black, with two lines of white text from (5, 5).
std::string bannerMismatch(const Shot& shot) {
    for (const auto& [x, y] : {std::pair{0, 0}, {4, 4}, {799, 0}, {799, 53}, {0, 53}, {790, 30}}) {
        if (std::string wrong = pixelMismatch(shot, x, y, BLACK_RGB, "the banner");
            !wrong.empty()) {
            return wrong;
        }
    }
    if (countPixels(shot, 0, 0, WIDTH, 5, WHITE_RGB) +
            countPixels(shot, 0, 0, 5, GRID_TOP, WHITE_RGB) >
        0) {
        return "white pixels above or left of the banner text, which starts at (5, 5)";
    }
    if (countPixels(shot, 5, 5, 400, 23, WHITE_RGB) < 20) {
        return "no white text in the first banner line (x 5 to 400, y 5 to 23)";
    }
    if (countPixels(shot, 5, 25, 400, GRID_TOP, WHITE_RGB) < 20) {
        return "no white text in the second banner line (x 5 to 400, y 25 to 54)";
    }
    return "";
}

// The win box: measured from the screenshot, since its width follows the message's width.
struct WinBox {
    int left = WIN_BOX_X;
    int right = WIN_BOX_X;  // one past its last column
    bool contains(int x, int y) const {
        return x >= left && x < right && y >= WIN_BOX_Y && y < WIN_BOX_Y + WIN_BOX_HEIGHT;
    }
};

std::string winBoxMismatch(const Shot& shot, WinBox& box) {
    const std::string what = "the win box";
    // Inside the frame, the green runs from the left frame to the right frame.
    const int probeY = WIN_BOX_Y + WIN_FRAME + 2;
    int x = WIN_BOX_X + WIN_FRAME;
    while (shot.contains(x, probeY) && shot.at(x, probeY) == GREEN_RGB) {
        ++x;
    }
    box.right = x + WIN_FRAME;
    if (x - WIN_BOX_X < 200) {
        return pixelMismatch(shot, x, probeY, GREEN_RGB, what + " inside its frame");
    }
    for (int i = 0; i < WIN_FRAME; ++i) {
        const int top = WIN_BOX_Y + i;
        const int bottom = WIN_BOX_Y + WIN_BOX_HEIGHT - 1 - i;
        const int middleX = (box.left + box.right) / 2;
        for (const auto& [px, py] : {std::pair{box.left + i, 400},
                                     {box.right - 1 - i, 400},
                                     {middleX, top},
                                     {middleX, bottom},
                                     {box.left + i, top}}) {
            if (std::string wrong = pixelMismatch(shot, px, py, WHITE_RGB, what + "'s frame");
                !wrong.empty()) {
                return wrong;
            }
        }
    }
    const int insideBottom = WIN_BOX_Y + WIN_BOX_HEIGHT - 1 - WIN_FRAME;
    for (const auto& [px, py] : {std::pair{box.left + WIN_FRAME, 400},
                                 {box.right - 1 - WIN_FRAME, 400},
                                 {300, insideBottom},
                                 {box.left + WIN_FRAME, insideBottom}}) {
        if (std::string wrong = pixelMismatch(shot, px, py, GREEN_RGB, what + " inside its frame");
            !wrong.empty()) {
            return wrong;
        }
    }
    // The message itself: white text from (205, 400), 30 pixels high, within the frame.
    if (countPixels(shot, 205, 400, 230, 430, WHITE_RGB) < 20) {
        return "no white text of the win message at its first letter (x 205 to 230, y 400 to 430)";
    }
    if (countPixels(shot, box.right - WIN_FRAME - 45, 400, box.right - WIN_FRAME, 430, WHITE_RGB) <
        10) {
        return "no white text of the win message at its last character, before x " +
               std::to_string(box.right - WIN_FRAME);
    }
    return "";
}

// Fill, outlines and letter of one square.
std::string squareMismatch(const Shot& shot, const Game& game, int index, Rgb fill, Rgb letter,
                           const std::string& state, const WinBox* box) {
    const int left = squareLeft(index);
    const int top = squareTop(index);
    const std::string what = squareName(game, index) + " (" + state + ")";
    struct Probe {
        int dx;
        int dy;
        Rgb colour;
        const char* part;
    };
    // The three outlines of sides 39, 38 and 37 share the top-left corner, so the right and
    // bottom edges are three pixels wide and column and row 39 keep the fill. The letter
    // stands at (10, 10) and leaves the first ten pixels of the square to the fill.
    const Probe probes[] = {
        {4, 4, fill, "fill"},
        {39, 4, fill, "fill"},
        {4, 39, fill, "fill"},
        {39, 39, fill, "fill"},
        {5, 25, fill, "fill"},
        {25, 5, fill, "fill"},
        {0, 0, LIGHTGRAY_RGB, "outline"},
        {0, 20, LIGHTGRAY_RGB, "outline"},
        {20, 0, LIGHTGRAY_RGB, "outline"},
        {36, 4, LIGHTGRAY_RGB, "outline"},
        {37, 4, LIGHTGRAY_RGB, "outline"},
        {38, 4, LIGHTGRAY_RGB, "outline"},
        {4, 36, LIGHTGRAY_RGB, "outline"},
        {4, 37, LIGHTGRAY_RGB, "outline"},
        {4, 38, LIGHTGRAY_RGB, "outline"},
        {38, 38, LIGHTGRAY_RGB, "outline"},
    };
    for (const Probe& probe : probes) {
        const int x = left + probe.dx;
        const int y = top + probe.dy;
        if (box != nullptr && box->contains(x, y)) {
            continue;
        }
        if (std::string wrong = pixelMismatch(shot, x, y, probe.colour, what + " " + probe.part);
            !wrong.empty()) {
            return wrong;
        }
    }
    const bool isUnderBox = box != nullptr && box->contains(left + 10, top + 10);
    if (!isUnderBox && countPixels(shot, left + 10, top + 10, left + 36, top + 36, letter) < 10) {
        return "the letter of " + what + " shows fewer than 10 pixels of " + toString(letter) +
               " in x " + std::to_string(left + 10) + " to " + std::to_string(left + 35) + ", y " +
               std::to_string(top + 10) + " to " + std::to_string(top + 35);
    }
    return "";
}

// The keyboard's cursor: a yellow frame 3 pixels wide inside the outlines of its square, or
// the fill there on every other square.
std::string cursorMismatch(const Shot& shot, const Game& game, int index, bool isCursor,
                           Rgb fill, const WinBox* box) {
    const std::string what = squareName(game, index) + (isCursor ? " (cursor)" : "");
    const Rgb colour = isCursor ? YELLOW_RGB : fill;
    // All away from the letter, which starts 10 pixels into the square, and from the lines
    // through its centre that a marked line draws.
    for (const auto& [dx, dy] : {std::pair{1, 1}, {3, 3}, {2, 12}, {12, 2}, {35, 3}, {33, 5},
                                 {3, 35}, {5, 33}}) {
        const int x = squareLeft(index) + dx;
        const int y = squareTop(index) + dy;
        if (box != nullptr && box->contains(x, y)) {
            continue;
        }
        if (std::string wrong = pixelMismatch(shot, x, y, colour, what + " cursor frame");
            !wrong.empty()) {
            return wrong;
        }
    }
    return "";
}

// Word i of the list: white text, struck through by four green lines once found.
std::string wordMismatch(const Shot& shot, const Game& game, std::size_t i, bool isFound) {
    const int x = 5 + WORD_STEP_X * static_cast<int>(i % 4);
    const int y = PANEL_TOP + 15 + WORD_STEP_Y * static_cast<int>(i / 4);
    const std::string what =
        "word " + std::to_string(i) + " " + game.words[i] + (isFound ? " (found)" : " (not found)");
    // The last white of the text, within this word's column of the list.
    int lastInk = -1;
    for (int px = x; px < x + WORD_STEP_X - 10; ++px) {
        if (countPixels(shot, px, y, px + 1, y + 18, WHITE_RGB) > 0) {
            lastInk = px;
        }
    }
    if (countPixels(shot, x, y, x + 12, y + 18, WHITE_RGB) < 5) {
        return "no white text at the first letter of " + what + " (x " + std::to_string(x) +
               " to " + std::to_string(x + 11) + ", y " + std::to_string(y) + " to " +
               std::to_string(y + 17) + ")";
    }
    const int length = static_cast<int>(game.words[i].size());
    if (lastInk - x < 4 * length || lastInk - x > 16 * length) {
        return "the text of " + what + " ends at x " + std::to_string(lastInk) +
               ", too far from its start at x " + std::to_string(x) + " for " +
               std::to_string(length) + " letters";
    }
    // The strike-through runs from 3 pixels before the text, 5 to 8 pixels below its top.
    const Rgb strike = isFound ? GREEN_RGB : BLACK_RGB;
    for (int dy = 5; dy <= 8; ++dy) {
        for (int dx = -3; dx <= -1; ++dx) {
            if (std::string wrong =
                    pixelMismatch(shot, x + dx, y + dy, strike, what + " strike-through");
                !wrong.empty()) {
                return wrong;
            }
        }
    }
    // It is four rows high. (Beside it the text's own ink may reach left of its start: the
    // accent of a Greek capital such as Ή.)
    for (const int dy : {4, 9}) {
        if (shot.contains(x - 2, y + dy) && shot.at(x - 2, y + dy) == GREEN_RGB) {
            return "pixel (" + std::to_string(x - 2) + ", " + std::to_string(y + dy) + ") of " +
                   what + " beside its strike-through is green: the strike-through is too high";
        }
    }
    if (isFound) {
        // It ends 3 pixels past the measured text, so a little past the last white.
        int end = x - 3;
        while (shot.contains(end + 1, y + 6) && !(shot.at(end + 1, y + 6) == BLACK_RGB)) {
            ++end;
        }
        if (end - lastInk < 3 || end - lastInk > 12) {
            return "the strike-through of " + what + " ends at x " + std::to_string(end) +
                   ", while the text's last white is at x " + std::to_string(lastInk);
        }
    }
    return "";
}

// "" when the whole window shows `state` with no line being dragged, else the first pixel
// that does not.
std::string screenMismatch(const Shot& shot, const Game& game, const ScreenState& state,
                           const std::vector<bool>& located) {
    const int expectedHeight =
        PANEL_TOP +
        (game.words.empty() ? 0 : 15 + WORD_STEP_Y * static_cast<int>((game.words.size() + 3) / 4));
    if (shot.width != WIDTH || shot.height != expectedHeight) {
        return "the window is " + std::to_string(shot.width) + " x " + std::to_string(shot.height) +
               ", expected " + std::to_string(WIDTH) + " x " + std::to_string(expectedHeight);
    }
    if (std::string wrong = bannerMismatch(shot); !wrong.empty()) {
        return wrong;
    }
    WinBox box;
    const bool isWon = state.isWon();
    if (isWon) {
        if (std::string wrong = winBoxMismatch(shot, box); !wrong.empty()) {
            return wrong;
        }
    }
    for (int index = 0; index < SIDE * SIDE; ++index) {
        const bool isFound = state.isFoundSquare[index];
        const bool isShaded = !isFound && state.isCheatShown && located[index];
        const Rgb fill = isFound ? GREEN_RGB : isShaded ? CHEAT_RGB : DARKBLUE_RGB;
        const Rgb letter = isFound ? BLACK_RGB : LIGHTGRAY_RGB;
        const std::string name = isFound ? "found" : isShaded ? "located, cheat on" : "not found";
        if (std::string wrong =
                squareMismatch(shot, game, index, fill, letter, name, isWon ? &box : nullptr);
            !wrong.empty()) {
            return wrong;
        }
        if (std::string wrong = cursorMismatch(shot, game, index, index == state.cursor, fill,
                                               isWon ? &box : nullptr);
            !wrong.empty()) {
            return wrong;
        }
    }
    // No line is dragged, and only the win box may hold white over the grid.
    for (int y = GRID_TOP; y < PANEL_TOP; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            if (shot.at(x, y) == WHITE_RGB && !(isWon && box.contains(x, y))) {
                return "pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                       ") over the grid is white, though no line is dragged" +
                       (isWon ? " and it lies outside the win box" : "");
            }
        }
    }
    for (std::size_t i = 0; i < game.words.size(); ++i) {
        if (std::string wrong = wordMismatch(shot, game, i, state.isFoundWord[i]); !wrong.empty()) {
            return wrong;
        }
    }
    return "";
}

// The pixels of the letter area of square `index` (from 10 pixels into the square to 36).
std::vector<Rgb> letterPixels(const Shot& shot, int index) {
    std::vector<Rgb> pixels;
    for (int y = squareTop(index) + 10; y < squareTop(index) + 36; ++y) {
        for (int x = squareLeft(index) + 10; x < squareLeft(index) + 36; ++x) {
            pixels.push_back(shot.at(x, y));
        }
    }
    return pixels;
}

// "" when squares of the same expected letter look alike and squares of different letters do
// not, so that the window shows the expected grid; else the first two squares that do not.
std::string letterLooksMismatch(const Shot& shot, const Game& game) {
    std::map<char, std::pair<int, std::vector<Rgb>>> looks;  // a square and its letter's pixels
    for (int index = 0; index < SIDE * SIDE; ++index) {
        std::vector<Rgb> pixels = letterPixels(shot, index);
        const char letter = game.grid[index / SIDE][index % SIDE];
        const auto [known, isNew] = looks.try_emplace(letter, index, pixels);
        if (!isNew && known->second.second != pixels) {
            return squareName(game, index) + " does not look like " +
                   squareName(game, known->second.first);
        }
    }
    for (auto first = looks.begin(); first != looks.end(); ++first) {
        for (auto second = std::next(first); second != looks.end(); ++second) {
            if (first->second.second == second->second.second) {
                return squareName(game, first->second.first) + " looks like " +
                       squareName(game, second->second.first);
            }
        }
    }
    return "";
}

// A block of pixels cut from a screenshot: what one glyph looks like where it is drawn.
struct PixelBlock {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;
};

// The smallest block around the pixels of (left, top) to (right, bottom), exclusive, that are
// not `background`.
PixelBlock inkBlock(const Shot& shot, int left, int top, int right, int bottom, Rgb background) {
    int inkLeft = right;
    int inkTop = bottom;
    int inkRight = left - 1;
    int inkBottom = top - 1;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            if (!(shot.at(x, y) == background)) {
                inkLeft = std::min(inkLeft, x);
                inkRight = std::max(inkRight, x);
                inkTop = std::min(inkTop, y);
                inkBottom = std::max(inkBottom, y);
            }
        }
    }
    PixelBlock block;
    if (inkRight < inkLeft) {
        return block;
    }
    block.width = inkRight - inkLeft + 1;
    block.height = inkBottom - inkTop + 1;
    for (int y = inkTop; y <= inkBottom; ++y) {
        for (int x = inkLeft; x <= inkRight; ++x) {
            block.pixels.push_back(shot.at(x, y));
        }
    }
    return block;
}

// Whether `block` appears anywhere in the rows from `top` to `bottom` of `shot`.
bool showsBlock(const Shot& shot, const PixelBlock& block, int top, int bottom) {
    for (int y = top; y + block.height <= bottom; ++y) {
        for (int x = 0; x + block.width <= shot.width; ++x) {
            bool isSame = true;
            for (int dy = 0; dy < block.height && isSame; ++dy) {
                for (int dx = 0; dx < block.width && isSame; ++dx) {
                    isSame = shot.at(x + dx, y + dy) ==
                             block.pixels[static_cast<std::size_t>(dy) * block.width + dx];
                }
            }
            if (isSame) {
                return true;
            }
        }
    }
    return false;
}

// ---- The game under test ---------------------------------------------------------------------

// One run of a game program in the test's X server, with the pinned time().
class GameWindow : public ::testing::Test {
protected:
    void TearDown() override {
        if (gamePid_ > 0) {
            kill(gamePid_, SIGKILL);
            waitpid(gamePid_, nullptr, 0);
        }
    }

    std::string stepName(const std::string& step) const {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        return std::string(info->test_suite_name()) + "." + info->name() + "." + step;
    }

    // Starts `program` on `wordFile`, after the options `options`, and waits for its window;
    // the game shown is to be puzzle `puzzle`. Its standard output goes to `outPath` when given,
    // else to a file of the test's. Fails the test when the grid tool, the program or the
    // window does not come up.
    void startGame(const std::string& program, const std::string& wordFile,
                   const std::vector<std::string>& options = {},
                   const char* puzzle = PINNED_TIME, const std::string& outPath = "") {
        ASSERT_TRUE(screen_.isOpen()) << "no X display; run this under withXvfb.sh";
        ASSERT_NO_FATAL_FAILURE(expectPuzzle(wordFile, puzzle));
        errPath_ = scratchPath(stepName("stderr.txt"));
        outPath_ = outPath.empty() ? scratchPath(stepName("stdout.txt")) : outPath;
        std::vector<std::string> argv = {program};
        argv.insert(argv.end(), options.begin(), options.end());
        argv.push_back(wordFile);
        gamePid_ = spawnProcess(argv, pinnedClock(), outPath_, errPath_);
        ASSERT_GT(gamePid_, 0) << "could not start " << program;
        window_ = screen_.findWindow("Glyphgrid", STEP_DEADLINE);
        ASSERT_NE(window_, 0UL) << "no viewable window titled \"Glyphgrid\" within the deadline";
        // Without a window manager nothing gives the window the keyboard focus, as a click
        // would on a desktop.
        ASSERT_TRUE(xdotool({"windowfocus", std::to_string(window_)}));
    }

    // From now on the window is to show puzzle `puzzle` of `wordFile`, nothing found yet.
    void expectPuzzle(const std::string& wordFile, const char* puzzle) {
        std::string problem;
        const std::optional<Game> game = expectedGame(wordFile, problem, puzzle);
        ASSERT_TRUE(game) << problem;
        game_ = *game;
        located_ = locatedSquares(game_);
        state_ = ScreenState{};
        state_.isFoundWord.assign(game_.words.size(), false);
    }

    // The letters: squares of the same expected letter look alike, squares of different
    // letters do not, so the window shows the expected grid, each letter as itself.
    void expectEveryLetterShown(const std::string& step) {
        const std::optional<Shot> shot = screen_.capture(window_);
        ASSERT_TRUE(shot);
        if (const std::string wrong = letterLooksMismatch(*shot, game_); !wrong.empty()) {
            ADD_FAILURE() << wrong << "; screenshot " << saveShot(*shot, stepName(step));
        }
    }

    // Waits until the game has written `expected` on standard output.
    ::testing::AssertionResult waitForOutput(const std::string& expected) {
        const auto deadline = Clock::now() + STEP_DEADLINE;
        while (readFile(outPath_) != expected) {
            if (Clock::now() > deadline) {
                return ::testing::AssertionFailure() << "standard output is \""
                                                     << readFile(outPath_) << "\", not \""
                                                     << expected << "\"";
            }
            std::this_thread::sleep_for(POLL_PAUSE);
        }
        return ::testing::AssertionSuccess();
    }

    ::testing::AssertionResult xdotool(const std::vector<std::string>& args) {
        const xwindow::XdotoolResult run = xwindow::xdotool(args);
        if (run.isDone) {
            return ::testing::AssertionSuccess();
        }
        std::string command = "xdotool ";
        for (const std::string& arg : args) {
            command += arg + " ";
        }
        return ::testing::AssertionFailure() << command << "failed: " << run.errors;
    }

    // Takes screenshots until `mismatch` finds nothing wrong in one or the deadline passes;
    // then the last screenshot stays in the build directory and the failure names its pixel.
    ::testing::AssertionResult waitForScreen(
        const std::string& step, const std::function<std::string(const Shot&)>& mismatch) {
        const auto deadline = Clock::now() + STEP_DEADLINE;
        std::optional<Shot> last;
        std::string wrong = "no screenshot of the window could be taken";
        while (true) {
            if (std::optional<Shot> shot = screen_.capture(window_)) {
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
        const std::string path = last ? saveShot(*last, stepName(step)) : "(none)";
        return ::testing::AssertionFailure() << step << ": " << wrong << "; screenshot " << path;
    }

    ::testing::AssertionResult waitForState(const std::string& step) {
        return waitForScreen(step, [this](const Shot& shot) {
            return screenMismatch(shot, game_, state_, located_);
        });
    }

    // Waits for a frame that shows the white selection line reaching (x, y).
    ::testing::AssertionResult waitForLineAt(const std::string& step, int x, int y) {
        return waitForScreen(step, [x, y](const Shot& shot) -> std::string {
            if (countPixels(shot, x - 1, y - 1, x + 2, y + 2, WHITE_RGB) > 0) {
                return "";
            }
            return "no white selection line at (" + std::to_string(x) + ", " + std::to_string(y) +
                   ") or beside it";
        });
    }

    // Drags a line with the real pointer from the centre of square `from` to the centre of
    // square `to`: a press, moves in four steps, a release. Each step waits for the frame that
    // shows it, so the game sees the press, every move and the release in frames of their own.
    ::testing::AssertionResult drag(const std::string& step, int from, int to) {
        const std::string window = std::to_string(window_);
        const auto [startX, startY] = squareCentre(from);
        const auto [endX, endY] = squareCentre(to);
        if (auto done = xdotool(
                {"mousemove", "--window", window, std::to_string(startX), std::to_string(startY)});
            !done) {
            return done;
        }
        if (auto done = xdotool({"mousedown", "1"}); !done) {
            return done;
        }
        // At the press the line starts and ends under the pointer.
        if (auto done = waitForLineAt(step + ", press", startX, startY); !done) {
            return done;
        }
        constexpr int MOVES = 4;
        for (int k = 1; k <= MOVES; ++k) {
            const int x = startX + (endX - startX) * k / MOVES;
            const int y = startY + (endY - startY) * k / MOVES;
            if (auto done = xdotool(
                    {"mousemove", "--window", window, std::to_string(x), std::to_string(y)});
                !done) {
                return done;
            }
            if (auto done = waitForLineAt(step + ", move " + std::to_string(k), x, y); !done) {
                return done;
            }
        }
        return xdotool({"mouseup", "1"});
    }

    // Finds every word with the mouse, in list order, each from the first place it reads, and
    // checks the whole window after each; horizontal and vertical words are each dragged from
    // alternate ends. The code is typed at the start, twice, and again half-way (so the rest
    // are found with the cheat on) and after the win. Ends the game with Escape.
    void playWholeGame(bool isPlain) {
        ASSERT_TRUE(waitForState("first frame"));
        ASSERT_TRUE(typeCode(isPlain, true, "code typed at the start"));
        ASSERT_TRUE(typeCode(isPlain, false, "code typed again"));
        int dragged[2] = {0, 0};  // horizontal and vertical words dragged so far
        for (std::size_t i = 0; i < game_.words.size(); ++i) {
            const std::string& word = game_.words[i];
            if (i == game_.words.size() / 2) {
                ASSERT_TRUE(typeCode(isPlain, true, "code typed with half the words found"));
            }
            const std::vector<Occurrence> places = occurrencesOf(game_, word);
            ASSERT_FALSE(places.empty()) << word << " reads nowhere in the expected grid";
            const Occurrence& place = places.front();
            const bool isBackward = dragged[place.isVertical ? 1 : 0]++ % 2 == 1;
            const int first = place.squares.front();
            const int last = place.squares.back();
            const std::string step =
                "finding " + word + (isBackward ? " from its last letter" : "");
            ASSERT_TRUE(drag(step, isBackward ? last : first, isBackward ? first : last));
            for (const int square : place.squares) {
                state_.isFoundSquare[square] = true;
            }
            state_.isFoundWord[i] = true;
            ASSERT_TRUE(waitForState(step));
        }
        ASSERT_TRUE(state_.isWon());
        // The pinned grid has to give both ends of both directions a turn.
        EXPECT_GE(dragged[0], 2) << "fewer than two horizontal words; pin another time";
        EXPECT_GE(dragged[1], 2) << "fewer than two vertical words; pin another time";
        ASSERT_TRUE(typeCode(isPlain, false, "code typed after the win"));
        ASSERT_TRUE(pressEscapeAndExpectExit());
    }

    // Types the code; the located squares are shaded from then on when `isShown`, except in
    // the plain program. There the following drag, whose frames come after the typed keys,
    // shows that the code was taken in and changed nothing.
    ::testing::AssertionResult typeCode(bool isPlain, bool isShown, const std::string& step) {
        if (auto done = xdotool({"type", "--delay", "40", CHEAT_CODE}); !done) {
            return done;
        }
        state_.isCheatShown = isShown && !isPlain;
        return waitForState(step);
    }

    ::testing::AssertionResult pressEscapeAndExpectExit() {
        if (auto done = xdotool({"key", "Escape"}); !done) {
            return done;
        }
        const ExitStatus status = waitForExit(gamePid_, STEP_DEADLINE);
        if (!status) {
            return ::testing::AssertionFailure()
                   << "the game did not end within the deadline after Escape";
        }
        gamePid_ = -1;
        const std::string errors = withoutFillNotes(readFile(errPath_));
        if (*status != 0 || !errors.empty()) {
            return ::testing::AssertionFailure() << "after Escape the game ended with status "
                                                 << *status << " and wrote \"" << errors << "\"";
        }
        return ::testing::AssertionSuccess();
    }

    // ---- Keyboard play ----

    // Waits for a frame with the cursor on `square` and a marked line reaching its centre.
    ::testing::AssertionResult waitForMarkedCursor(const std::string& step, int square) {
        return waitForScreen(step, [this, square](const Shot& shot) -> std::string {
            if (std::string wrong = cursorMismatch(shot, game_, square, true, {}, nullptr);
                !wrong.empty()) {
                return wrong;
            }
            const auto [x, y] = squareCentre(square);
            if (countPixels(shot, x - 1, y - 1, x + 2, y + 2, WHITE_RGB) == 0) {
                return "no white line at the centre of the cursor's " + squareName(game_, square);
            }
            return "";
        });
    }

    // Presses one key (an X keysym name) and waits for the frame that shows the cursor on
    // state_.cursor: the whole screen as state_ says, or, while a line is marked, the line.
    ::testing::AssertionResult keyAndWait(const std::string& keyName, const std::string& step,
                                          bool isMarked) {
        if (auto done = xdotool({"key", keyName}); !done) {
            return done;
        }
        return isMarked ? waitForMarkedCursor(step + ", " + keyName, state_.cursor)
                        : waitForState(step + ", " + keyName);
    }

    // Shows the cursor (on square 0) when it is not yet shown, then walks it to square `to`,
    // along the column first, one arrow key and one frame at a time.
    ::testing::AssertionResult walkCursor(const std::string& step, int to, bool isMarked) {
        if (state_.cursor < 0) {
            state_.cursor = 0;
            if (auto done = keyAndWait("Right", step + ", cursor shown", isMarked); !done) {
                return done;
            }
        }
        while (state_.cursor != to) {
            const int rowStep = to / SIDE - state_.cursor / SIDE;
            const int colStep = to % SIDE - state_.cursor % SIDE;
            const char* keyName = rowStep > 0   ? "Down"
                                  : rowStep < 0 ? "Up"
                                  : colStep > 0 ? "Right"
                                                : "Left";
            state_.cursor += rowStep != 0 ? (rowStep > 0 ? SIDE : -SIDE) : (colStep > 0 ? 1 : -1);
            if (auto done = keyAndWait(keyName, step, isMarked); !done) {
                return done;
            }
        }
        return ::testing::AssertionSuccess();
    }

    // Finds word i with the keyboard alone, from the first place it reads: the cursor to one
    // end, Enter, the arrows to the other end, `endKey` (Return or KP_Enter).
    void findByKeys(std::size_t i, bool isBackward, const std::string& endKey) {
        const std::string& word = game_.words[i];
        const std::vector<Occurrence> places = occurrencesOf(game_, word);
        ASSERT_FALSE(places.empty()) << word << " reads nowhere in the expected grid";
        const Occurrence& place = places.front();
        const int from = isBackward ? place.squares.back() : place.squares.front();
        const int to = isBackward ? place.squares.front() : place.squares.back();
        const std::string step = "finding " + word + " by keys" + (isBackward ? " backwards" : "");
        ASSERT_TRUE(walkCursor(step + ", to its start", from, false));
        ASSERT_TRUE(keyAndWait("Return", step + ", marked", true));
        ASSERT_TRUE(walkCursor(step + ", along it", to, true));
        for (const int square : place.squares) {
            state_.isFoundSquare[square] = true;
        }
        state_.isFoundWord[i] = true;
        ASSERT_TRUE(keyAndWait(endKey, step + ", ended", false));
    }

    XScreen screen_;
    Game game_;
    std::vector<bool> located_;
    ScreenState state_;
    Window window_ = 0;
    pid_t gamePid_ = -1;
    std::string errPath_;
    std::string outPath_;
};

std::string bundledList() { return std::string(EXAMPLES_DIR) + "/animals.txt"; }

// The window opens with its title and size, shows the banner, every square, and the words,
// with the letters of the expected grid; Escape ends the program with status 0.
TEST_F(GameWindow, ShowsTheGameAndEndsOnEscape) {
    ASSERT_NO_FATAL_FAILURE(startGame(GAME_PROGRAM, bundledList()));
    EXPECT_EQ(screen_.titleOf(window_), "Glyphgrid");
    EXPECT_EQ(screen_.sizeOf(window_), std::make_pair(800, 947));
    ASSERT_TRUE(waitForState("first frame"));

    ASSERT_NO_FATAL_FAILURE(expectEveryLetterShown("letters"));

    // The pinned time() leaves the frame pacing alone: idle at 60 frames a second the game
    // takes a small part of one core, where an unpaced loop would take all it can get.
    const double cpuBefore = cpuSecondsOf(gamePid_);
    const auto wallBefore = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const double cpuUsed = cpuSecondsOf(gamePid_) - cpuBefore;
    const double wallUsed = std::chrono::duration<double>(Clock::now() - wallBefore).count();
    EXPECT_LT(cpuUsed, 0.5 * wallUsed) << "the idle game used " << cpuUsed << " s of CPU in "
                                       << wallUsed << " s; are its frames paced?";
    ASSERT_TRUE(pressEscapeAndExpectExit());
}

// A window that another X client destroys ends the game with its own window message and
// status 1, not with Xlib's text of the failed request.
TEST_F(GameWindow, AWindowDestroyedFromOutsideEndsWithTheWindowMessage) {
    ASSERT_NO_FATAL_FAILURE(startGame(GAME_PROGRAM, bundledList()));
    ASSERT_TRUE(waitForState("first frame"));
    screen_.destroy(window_);
    const ExitStatus status = waitForExit(gamePid_, STEP_DEADLINE);
    ASSERT_TRUE(status) << "the game did not end after its window was destroyed";
    gamePid_ = -1;
    EXPECT_EQ(*status, 1);
    EXPECT_EQ(readFile(errPath_), "Could not open the game window ...\n");
}

// Keys held down since before the window opened (an Escape or an arrow still down from the
// launcher) do nothing, though X repeats them into the window once it has the focus; let go and
// pressed again, they act.
TEST_F(GameWindow, KeysHeldBeforeTheWindowOpensDoNothing) {
    ASSERT_TRUE(xdotool({"keydown", "Escape", "Down"}));
    ASSERT_NO_FATAL_FAILURE(startGame(GAME_PROGRAM, bundledList()));
    // Longer than X's delay before it repeats a held key, and many repeats after it.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_FALSE(waitForExit(gamePid_, std::chrono::milliseconds(0)))
        << "the game ended on the Escape held before its window opened";
    EXPECT_TRUE(waitForState("keys held since the start, no cursor"));
    ASSERT_TRUE(xdotool({"keyup", "Escape", "Down"}));
    ASSERT_TRUE(pressEscapeAndExpectExit());
}

// A German list: every letter in a square of its own, each drawn as itself. Its words hold a
// '?' too, so an umlaut drawn as '?' (as each of its bytes once was) would look like that
// square's letter.
TEST_F(GameWindow, ShowsTheLettersOfAGermanListEachAsItself) {
    const std::string wordFile = scratchPath("german.txt");
    std::ofstream(wordFile) << "Bär Äpfel Öl Über Straße Käse wer?\n";
    ASSERT_NO_FATAL_FAILURE(startGame(GAME_PROGRAM, wordFile));
    ASSERT_TRUE(waitForState("first frame"));
    EXPECT_EQ(game_.words.size(), 7u);
    std::vector<std::string> letters = game_.letterTexts;
    std::sort(letters.begin(), letters.end());
    EXPECT_EQ(letters, (std::vector<std::string>{"Ä", "Ö", "Ü", "ß"}));  // in UTF-8 order
    int umlauts = 0;
    for (const std::string& row : game_.grid) {
        umlauts += static_cast<int>(std::count_if(row.begin(), row.end(), [](char letter) {
            return static_cast<unsigned char>(letter) >= 128;
        }));
    }
    EXPECT_GT(umlauts, 4) << "the fill holds the list's own letters too";
    ASSERT_NO_FATAL_FAILURE(expectEveryLetterShown("letters"));
    ASSERT_TRUE(pressEscapeAndExpectExit());
}

TEST_F(GameWindow, PlaysAWholeGameWithTheCheatCode) {
    ASSERT_NO_FATAL_FAILURE(startGame(GAME_PROGRAM, bundledList()));
    playWholeGame(false);
}

TEST_F(GameWindow, PlainProgramIgnoresTheCheatCode) {
    ASSERT_NO_FATAL_FAILURE(startGame(PLAIN_PROGRAM, bundledList()));
    playWholeGame(true);
}

// ---- Puzzle numbers ----

// --puzzle N shows puzzle N's grid at any second, and the game names it on standard output.
TEST_F(GameWindow, PuzzleOptionShowsThatPuzzleWhateverTheClock) {
    constexpr const char* PUZZLE = "1734791234";
    ASSERT_STRNE(PUZZLE, PINNED_TIME);
    ASSERT_NO_FATAL_FAILURE(startGame(GAME_PROGRAM, bundledList(), {"--puzzle", PUZZLE}, PUZZLE));
    ASSERT_TRUE(waitForState("first frame of the puzzle"));
    EXPECT_TRUE(waitForOutput(std::string("Puzzle ") + PUZZLE + ": glyphgrid --puzzle " + PUZZLE +
                              " " + bundledList() + "\n"));
    ASSERT_NO_FATAL_FAILURE(findByKeys(0, false, "Return"));
    ASSERT_TRUE(pressEscapeAndExpectExit());
}

// Ctrl+N shows the next puzzle in the same window at once, nothing found and the cheat mode
// off; a word is then found in it. With the clock pinned, the next puzzle is the second after.
TEST_F(GameWindow, ControlNStartsANewPuzzleInTheSameWindow) {
    const std::string second = std::to_string(std::stoll(PINNED_TIME) + 1);
    for (const char* program : {GAME_PROGRAM, PLAIN_PROGRAM}) {
        SCOPED_TRACE(program);
        const bool isPlain = program == PLAIN_PROGRAM;
        // Each line names the puzzle and the command that plays it again.
        const auto lineOf = [&](const std::string& number) {
            return "Puzzle " + number + ": " + (isPlain ? "glyphgrid-plain" : "glyphgrid") +
                   " --puzzle " + number + " " + bundledList() + "\n";
        };
        ASSERT_NO_FATAL_FAILURE(startGame(program, bundledList()));
        ASSERT_TRUE(waitForState("first frame"));
        ASSERT_TRUE(waitForOutput(lineOf(PINNED_TIME)));
        ASSERT_NO_FATAL_FAILURE(findByKeys(0, false, "Return"));
        ASSERT_TRUE(typeCode(isPlain, true, "code typed"));
        const Window firstWindow = window_;
        const auto firstSize = screen_.sizeOf(window_);

        const std::vector<std::string> firstGrid = game_.grid;
        ASSERT_TRUE(xdotool({"key", "ctrl+n"}));
        ASSERT_NO_FATAL_FAILURE(expectPuzzle(bundledList(), second.c_str()));
        ASSERT_NE(game_.grid, firstGrid);
        ASSERT_TRUE(waitForState("the new puzzle"));
        EXPECT_TRUE(waitForOutput(lineOf(PINNED_TIME) + lineOf(second)));
        EXPECT_EQ(screen_.findWindow("Glyphgrid", STEP_DEADLINE), firstWindow);
        EXPECT_EQ(screen_.sizeOf(window_), firstSize);
        const Occurrence place = occurrencesOf(game_, game_.words[1]).front();
        ASSERT_TRUE(drag("finding " + game_.words[1] + " in the new puzzle", place.squares.front(),
                         place.squares.back()));
        for (const int square : place.squares) {
            state_.isFoundSquare[square] = true;
        }
        state_.isFoundWord[1] = true;
        ASSERT_TRUE(waitForState("a word found in the new puzzle"));
        ASSERT_TRUE(pressEscapeAndExpectExit());
    }
}

// A player who pipes the game's output into `head -1` leaves no reader for the next puzzle's
// line: that line is lost, and the game goes on (a write to a pipe without a reader must not end
// it by SIGPIPE).
TEST_F(GameWindow, APuzzleLineWithoutAReaderDoesNotEndTheGame) {
    const std::string fifo = scratchPath(stepName("stdout.fifo"));
    ::unlink(fifo.c_str());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Open for reading first, so that the game's open for writing does not wait; the game must
    // not inherit this reader.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    ASSERT_NO_FATAL_FAILURE(startGame(GAME_PROGRAM, bundledList(), {}, PINNED_TIME, fifo));
    ASSERT_TRUE(waitForState("first frame"));
    ::close(reader);

    const std::string second = std::to_string(std::stoll(PINNED_TIME) + 1);
    ASSERT_TRUE(xdotool({"key", "ctrl+n"}));
    ASSERT_NO_FATAL_FAILURE(expectPuzzle(bundledList(), second.c_str()));
    ASSERT_TRUE(waitForState("the new puzzle, its line written to no reader"));
    ASSERT_TRUE(pressEscapeAndExpectExit());
    ::unlink(fifo.c_str());
}

// ---- Lists the generator does not place at once ----

// A hundred three-letter words, which the generator's first build never places whole: the
// window opens with every word in its grid, and a word is found in it.
TEST_F(GameWindow, PlaysAListTheFirstBuildLeavesWordsOutOf) {
    constexpr const char* PUZZLE = "1766300000";
    const char* sourceDir = std::getenv("GLYPHGRID_SOURCE_DIR");
    ASSERT_NE(sourceDir, nullptr);
    const std::string wordFile = std::string(sourceDir) + "/tests/lists/threeLetters100.txt";
    ASSERT_NO_FATAL_FAILURE(startGame(GAME_PROGRAM, wordFile, {"--puzzle", PUZZLE}, PUZZLE));
    ASSERT_EQ(game_.words.size(), 100u);
    EXPECT_EQ(screen_.sizeOf(window_), std::make_pair(800, 1519));
    ASSERT_TRUE(waitForState("first frame"));
    ASSERT_NO_FATAL_FAILURE(findByKeys(99, false, "Return"));
    ASSERT_TRUE(pressEscapeAndExpectExit());
}

// ---- Keyboard play ----

// A word found with key presses alone, in both programs.
TEST_F(GameWindow, KeysAloneFindAWord) {
    for (const char* program : {GAME_PROGRAM, PLAIN_PROGRAM}) {
        SCOPED_TRACE(program);
        ASSERT_NO_FATAL_FAILURE(startGame(program, bundledList()));
        ASSERT_TRUE(waitForState("first frame"));
        ASSERT_NO_FATAL_FAILURE(findByKeys(0, false, "Return"));
        ASSERT_TRUE(pressEscapeAndExpectExit());
        state_ = ScreenState{};
    }
}

// The win on a small list by keys alone. Arrows, Enter and Backspace type no characters, so
// the cheat code typed around them still switches the mode on.
TEST_F(GameWindow, KeysAloneWinASmallList) {
    const std::string wordFile = scratchPath(stepName("words.txt"));
    std::ofstream(wordFile) << "cat\nemu\ndog\n";
    ASSERT_NO_FATAL_FAILURE(startGame(GAME_PROGRAM, wordFile));
    ASSERT_TRUE(waitForState("first frame"));
    ASSERT_TRUE(xdotool({"type", "--delay", "40", "ze"}));
    ASSERT_TRUE(walkCursor("cursor shown", 0, false));
    ASSERT_TRUE(keyAndWait("Return", "marked", true));
    ASSERT_TRUE(keyAndWait("BackSpace", "mark dropped", false));
    // Two presses of a key between two frames move the cursor twice: 4 ms apart, the second
    // press comes in a frame that no new event announces; at once, SDL takes the second press
    // for a repeat of the first.
    ASSERT_TRUE(xdotool({"key", "--delay", "4", "Right", "Right"}));
    state_.cursor = 2;
    ASSERT_TRUE(waitForState("two Rights 4 ms apart"));
    ASSERT_TRUE(xdotool({"key", "--delay", "0", "Left", "Left"}));
    state_.cursor = 0;
    ASSERT_TRUE(waitForState("two Lefts at once"));
    ASSERT_TRUE(typeCode(false, true, "code typed around the keys"));
    for (std::size_t i = 0; i < game_.words.size(); ++i) {
        ASSERT_NO_FATAL_FAILURE(findByKeys(i, i % 2 == 1, i == 0 ? "KP_Enter" : "Return"));
    }
    ASSERT_TRUE(state_.isWon());
    ASSERT_TRUE(pressEscapeAndExpectExit());
}

// ---- Letters of other languages ----

// A German and a Greek list in a real window: one square per letter, every letter drawn from
// the font, in the grid and in the list (none as '?', which stands for a character the font
// lacks), and a word found by a drag and another by the keys; the German ones hold an umlaut.
TEST_F(GameWindow, PlaysGermanAndGreekListsLetterForLetter) {
    // What '?' looks like in a square and in the list, from a game whose one word is "?".
    const std::string questionFile = scratchPath(stepName("question.txt"));
    std::ofstream(questionFile) << "?\n";
    ASSERT_NO_FATAL_FAILURE(startGame(GAME_PROGRAM, questionFile));
    ASSERT_TRUE(waitForState("the game of '?'"));
    std::optional<Shot> shot = screen_.capture(window_);
    ASSERT_TRUE(shot);
    const std::vector<Occurrence> questionPlaces = occurrencesOf(game_, "?");
    ASSERT_FALSE(questionPlaces.empty());
    const std::vector<Rgb> questionSquare =
        letterPixels(*shot, questionPlaces.front().squares.front());
    const PixelBlock questionInList = inkBlock(*shot, 5, PANEL_TOP + 15, WORD_STEP_X - 5,
                                               PANEL_TOP + 15 + WORD_STEP_Y, BLACK_RGB);
    ASSERT_GT(questionInList.width, 0);
    ASSERT_TRUE(pressEscapeAndExpectExit());

    struct LanguageCase {
        const char* list;
        std::size_t dragged;  // the word found by a drag, by its place in the file
        std::size_t draggedLetters;
        std::size_t keyed;  // the word found by the keys
        std::size_t keyedLetters;
    };
    const LanguageCase cases[] = {
        {"german.txt", 1, 3, 3, 4},  // BÄR, KÄSE
        {"greek.txt", 4, 6, 0, 5},   // ΣΚΎΛΟΣ, ΣΠΊΤΙ
    };
    for (const LanguageCase& c : cases) {
        SCOPED_TRACE(c.list);
        ASSERT_NO_FATAL_FAILURE(startGame(GAME_PROGRAM, std::string(EXAMPLES_DIR) + "/" + c.list));
        EXPECT_EQ(game_.words[c.dragged].size(), c.draggedLetters);
        EXPECT_EQ(game_.words[c.keyed].size(), c.keyedLetters);
        ASSERT_TRUE(waitForState("first frame"));
        shot = screen_.capture(window_);
        ASSERT_TRUE(shot);
        const std::string shotPath = saveShot(*shot, stepName(std::string(c.list) + ".first"));
        EXPECT_EQ(letterLooksMismatch(*shot, game_), "") << "screenshot " << shotPath;
        for (int index = 0; index < SIDE * SIDE; ++index) {
            if (letterPixels(*shot, index) == questionSquare) {
                ADD_FAILURE() << squareName(game_, index) << " shows '?'; screenshot " << shotPath;
                break;
            }
        }
        EXPECT_FALSE(showsBlock(*shot, questionInList, PANEL_TOP, shot->height))
            << "the list shows '?'; screenshot " << shotPath;

        const Occurrence place = occurrencesOf(game_, game_.words[c.dragged]).front();
        ASSERT_TRUE(drag("finding word " + std::to_string(c.dragged), place.squares.front(),
                         place.squares.back()));
        for (const int square : place.squares) {
            state_.isFoundSquare[square] = true;
        }
        state_.isFoundWord[c.dragged] = true;
        ASSERT_TRUE(waitForState("word " + std::to_string(c.dragged) + " found by a drag"));
        ASSERT_NO_FATAL_FAILURE(findByKeys(c.keyed, true, "Return"));
        ASSERT_TRUE(pressEscapeAndExpectExit());
    }
}

// Without a reachable display the program says so and ends with status 1.
// A headless weston of its own: a compositor that answers but has no input seat.
class SeatlessCompositor {
public:
    SeatlessCompositor() {
        char pattern[] = "/tmp/glyphgrid-seatless.XXXXXX";
        if (mkdtemp(pattern) == nullptr) {
            return;
        }
        runtimeDir_ = pattern;
        pid_ = spawnProcess({"/usr/bin/weston", "--backend=headless-backend.so", "--socket=seatless",
                             "--idle-time=0"},
                            {{"XDG_RUNTIME_DIR", runtimeDir_}}, "/dev/null", runtimeDir_ + "/log");
        const auto deadline = std::chrono::steady_clock::now() + STEP_DEADLINE;
        while (pid_ > 0 && !std::filesystem::exists(runtimeDir_ + "/seatless") &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    ~SeatlessCompositor() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        if (!runtimeDir_.empty()) {
            std::filesystem::remove_all(runtimeDir_);
        }
    }
    bool isListening() const { return std::filesystem::exists(runtimeDir_ + "/seatless"); }
    const std::string& runtimeDir() const { return runtimeDir_; }

private:
    std::string runtimeDir_;
    pid_t pid_ = -1;
};

TEST(GameWindowWithoutDisplay, WritesTheMessageAndEndsWithStatus1) {
    const SeatlessCompositor seatless;
    ASSERT_TRUE(seatless.isListening()) << "the headless weston did not start";
    struct NoDisplayCase {
        const char* name;
        const char* program;
        std::optional<std::string> display;
        std::optional<std::string> waylandDisplay;  // in the seatless compositor's runtime dir
        std::optional<std::string> driver;
    };
    const NoDisplayCase cases[] = {
        {"glyphgrid, DISPLAY unset", GAME_PROGRAM, std::nullopt, std::nullopt, std::nullopt},
        {"glyphgrid, DISPLAY at no server", GAME_PROGRAM, ":4711", std::nullopt, std::nullopt},
        {"glyphgrid-plain, DISPLAY unset", PLAIN_PROGRAM, std::nullopt, std::nullopt, std::nullopt},
        // SDL would crash on it: X alone is tried, and there is none.
        {"a compositor without a seat", GAME_PROGRAM, std::nullopt, "seatless", std::nullopt},
        {"a compositor without a seat, SDL_VIDEODRIVER=wayland", GAME_PROGRAM, std::nullopt,
         "seatless", "wayland"},
    };
    for (const NoDisplayCase& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult run =
            runToEnd({c.program, bundledList()}, {{"DISPLAY", c.display},
                                                  {"WAYLAND_DISPLAY", c.waylandDisplay},
                                                  {"XDG_RUNTIME_DIR", seatless.runtimeDir()},
                                                  {"SDL_VIDEODRIVER", c.driver}});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(withoutFillNotes(run.errors), "Could not open the game window ...\n");
        EXPECT_EQ(run.output, "");
    }
}

}  // namespace
