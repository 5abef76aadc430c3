// The real game program at other levels and sizes in a real X window: a level-3 grid's
// backwards and diagonal words found by dragging from either end and by the keys, and grids of
// 10 x 10 and 30 x 30 laid out across the window and played. The expected grid comes from the
// same reader and placement for the puzzle number given; screenshots of failed steps (and of
// each finished game) stay in GLYPHGRID_SHOT_DIR.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "grid/directions.h"
#include "game.h"
#include "input.h"
#include "grid/occurrences.h"
#include "grid/placement.h"
#include "spawnedProcess.h"
#include "xWindow.h"

namespace {

using Clock = std::chrono::steady_clock;
using xwindow::Rgb;
using xwindow::Shot;

constexpr auto STEP_DEADLINE = std::chrono::seconds(30);
constexpr auto POLL_PAUSE = std::chrono::milliseconds(10);
constexpr int BANNER = 54;
constexpr Rgb BLUE_RGB{0, 82, 172};
constexpr Rgb GREEN_RGB{0, 228, 48};
constexpr Rgb WHITE_RGB{255, 255, 255};
constexpr Rgb YELLOW_RGB{253, 249, 0};
constexpr Rgb BLACK_RGB{0, 0, 0};

std::string animals() { return std::string(GLYPHGRID_EXAMPLES_DIR) + "/animals.txt"; }

// A word's place as the game reads it: from square `first` to square `last`, `squares` in
// index order.
struct Place {
    std::string word;
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    std::vector<std::uint32_t> squares;
};

// The puzzle the program is to show: its grid, words and the place of each word.
struct Puzzle {
    std::uint32_t side = GRID_SIZE;
    std::vector<std::string> rows;
    std::vector<std::string> words;
    std::vector<Place> places;  // the first run of each word along the level's directions

    int pixels() const { return static_cast<int>(WINDOW_SIZE / side); }
    int left(std::uint32_t square) const { return static_cast<int>(square % side) * pixels(); }
    int top(std::uint32_t square) const {
        return BANNER + static_cast<int>(square / side) * pixels();
    }
    int centreX(std::uint32_t square) const { return left(square) + pixels() / 2; }
    int centreY(std::uint32_t square) const { return top(square) + pixels() / 2; }
    int row(std::uint32_t square) const { return static_cast<int>(square / side); }
    int column(std::uint32_t square) const { return static_cast<int>(square % side); }
    // The word list's text i: four to a row, 205 pixels apart, 26 below each other.
    int wordX(std::size_t i) const { return 5 + static_cast<int>(i % 4) * 205; }
    int wordY(std::size_t i) const {
        return BANNER + static_cast<int>(WINDOW_SIZE) + 15 + static_cast<int>(i / 4) * 26;
    }
    int height() const { return wordY(words.size() - 1) + 26; }
};

// Keeps the first line visited in the Place that `context` points at.
void keepFirstPlace(const OccurrenceLine& line, void* context) {
    auto* place = static_cast<Place*>(context);
    if (place->squares.empty()) {
        place->first = line.first;
        place->last = line.last;
        place->squares.assign(line.squares, line.squares + line.count);
    }
}

// The puzzle that `glyphgrid --puzzle number --level level --size side animals.txt` shows.
Puzzle puzzleOf(std::uint32_t number, std::uint32_t level, std::uint32_t side) {
    static LetterGrid grid;
    static WordList words;
    Puzzle puzzle;
    puzzle.side = side;
    std::FILE* file = std::fopen(animals().c_str(), "r");
    const std::uint32_t count = readWords(file, words, MAX_WORDS);
    std::fclose(file);
    seedGlyphgrid(number);
    EXPECT_EQ(buildGlyphgrid(grid, side, words, count, level), count);
    for (std::uint32_t row = 0; row < side; ++row) {
        puzzle.rows.emplace_back(grid[row], side);
    }
    // Words one at a time, so that each line visited is that word's.
    for (std::uint32_t i = 0; i < count; ++i) {
        puzzle.words.emplace_back(words[i]);
        Place place;
        place.word = words[i];
        visitOccurrences(grid, side, words + i, 1, level, LINES_IN_DIRECTIONS, keepFirstPlace,
                         &place);
        puzzle.places.push_back(place);
    }
    return puzzle;
}

// The direction a place reads in, as (row step, column step).
Direction directionOf(const Puzzle& puzzle, const Place& place) {
    const int rows = puzzle.row(place.last) - puzzle.row(place.first);
    const int columns = puzzle.column(place.last) - puzzle.column(place.first);
    return {rows == 0 ? 0 : rows / std::abs(rows), columns == 0 ? 0 : columns / std::abs(columns)};
}

bool isBackwards(const Direction& step) { return step.rowStep < 0 || step.columnStep < 0; }
bool isDiagonal(const Direction& step) { return step.rowStep != 0 && step.columnStep != 0; }

// One run of the game program in the test's X server.
class LevelsWindow : public ::testing::Test {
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

    // A file of the test's in the shot folder: `step` with the extension `ending`.
    std::string shotPath(const std::string& step, const char* ending = ".ppm") const {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::filesystem::create_directories(GLYPHGRID_SHOT_DIR);
        std::string name = std::string("LevelsWindow.") + info->name() + "." + step;
        std::replace(name.begin(), name.end(), ' ', '_');
        return std::string(GLYPHGRID_SHOT_DIR) + "/" + name + ending;
    }

    void start(const std::vector<std::string>& options, const Puzzle& puzzle) {
        puzzle_ = puzzle;
        std::vector<std::string> argv = {GLYPHGRID_GAME_PROGRAM};
        argv.insert(argv.end(), options.begin(), options.end());
        argv.push_back(animals());
        pid_ = spawnProcess(argv, {}, shotPath("stdout", ".txt"), shotPath("stderr", ".txt"));
        ASSERT_GT(pid_, 0);
        window_ = xwindow::waitForTopWindow(display_, "Glyphgrid", 30000, pid_);
        ASSERT_NE(window_, 0UL) << "no window titled Glyphgrid";
        ASSERT_TRUE(xwindow::xdotool({"windowfocus", std::to_string(window_)}).isDone);
    }

    // Screenshots until `mismatch` finds nothing wrong or the deadline passes; the last one
    // then stays in the shot folder.
    ::testing::AssertionResult waitFor(const std::string& step,
                                       const std::function<std::string(const Shot&)>& mismatch) {
        const auto deadline = Clock::now() + STEP_DEADLINE;
        std::optional<Shot> last;
        std::string wrong = "no screenshot";
        while (Clock::now() < deadline) {
            if (std::optional<Shot> shot = xwindow::capture(display_, window_)) {
                wrong = mismatch(*shot);
                if (wrong.empty()) {
                    shot_ = *shot;
                    return ::testing::AssertionSuccess();
                }
                last = std::move(shot);
            }
            std::this_thread::sleep_for(POLL_PAUSE);
        }
        if (last) {
            xwindow::savePpm(*last, shotPath(step));
        }
        return ::testing::AssertionFailure() << step << ": " << wrong;
    }

    static std::string colourAt(const Shot& shot, int x, int y, Rgb colour, const char* what) {
        if (!shot.contains(x, y)) {
            return std::string(what) + " lies outside the window";
        }
        const Rgb seen = shot.at(x, y);
        if (seen == colour) {
            return "";
        }
        char text[160];
        std::snprintf(text, sizeof text, "%s: pixel (%d, %d) is %02x%02x%02x", what, x, y, seen.r,
                      seen.g, seen.b);
        return text;
    }

    ::testing::AssertionResult waitForPixel(const std::string& step, int x, int y, Rgb colour) {
        return waitFor(step, [&](const Shot& shot) {
            return colourAt(shot, x, y, colour, step.c_str());
        });
    }

    // Waits for the place's squares to be green and its word struck through.
    ::testing::AssertionResult waitForFound(const std::string& step, std::size_t wordIndex) {
        const Place& place = puzzle_.places[wordIndex];
        return waitFor(step, [&](const Shot& shot) -> std::string {
            for (const std::uint32_t square : place.squares) {
                // Four pixels in from the corner: the fill, clear of outlines and letter.
                if (std::string wrong = colourAt(shot, puzzle_.left(square) + 4,
                                                 puzzle_.top(square) + 4, GREEN_RGB, "square");
                    !wrong.empty()) {
                    return wrong + " of " + place.word;
                }
            }
            return colourAt(shot, puzzle_.wordX(wordIndex) - 2, puzzle_.wordY(wordIndex) + 6,
                            GREEN_RGB, "the word's strike");
        });
    }

    // A line dragged with the real pointer between two square centres, each step in a frame
    // of its own (the line is seen at the press and after each move).
    ::testing::AssertionResult drag(const std::string& step, std::uint32_t from,
                                    std::uint32_t to) {
        const std::string window = std::to_string(window_);
        const int x0 = puzzle_.centreX(from);
        const int y0 = puzzle_.centreY(from);
        const int x1 = puzzle_.centreX(to);
        const int y1 = puzzle_.centreY(to);
        if (!xwindow::xdotool({"mousemove", "--window", window, std::to_string(x0),
                               std::to_string(y0)}).isDone ||
            !xwindow::xdotool({"mousedown", "1"}).isDone) {
            return ::testing::AssertionFailure() << step << ": xdotool failed";
        }
        if (auto seen = waitForWhiteNear(step + " press", x0, y0); !seen) {
            return seen;
        }
        constexpr int MOVES = 4;
        for (int k = 1; k <= MOVES; ++k) {
            const int x = x0 + (x1 - x0) * k / MOVES;
            const int y = y0 + (y1 - y0) * k / MOVES;
            if (!xwindow::xdotool({"mousemove", "--window", window, std::to_string(x),
                                   std::to_string(y)}).isDone) {
                return ::testing::AssertionFailure() << step << ": xdotool failed";
            }
            if (auto seen = waitForWhiteNear(step + " move " + std::to_string(k), x, y); !seen) {
                return seen;
            }
        }
        return xwindow::xdotool({"mouseup", "1"}).isDone
                   ? ::testing::AssertionSuccess()
                   : ::testing::AssertionFailure() << step << ": xdotool failed";
    }

    ::testing::AssertionResult waitForWhiteNear(const std::string& step, int x, int y) {
        return waitFor(step, [&](const Shot& shot) -> std::string {
            return xwindow::countPixels(shot, x - 1, y - 1, x + 2, y + 2, WHITE_RGB) > 0
                       ? ""
                       : "no white line near (" + std::to_string(x) + ", " + std::to_string(y) +
                             ")";
        });
    }

    // Keys typed one at a time, 20 ms apart.
    ::testing::AssertionResult keys(const std::vector<std::string>& names) {
        std::vector<std::string> args = {"key", "--delay", "20"};
        args.insert(args.end(), names.begin(), names.end());
        const xwindow::XdotoolResult run = xwindow::xdotool(args);
        return run.isDone ? ::testing::AssertionSuccess()
                          : ::testing::AssertionFailure() << "xdotool key: " << run.errors;
    }

    // Waits for the keyboard's cursor on `square`: its yellow frame inside the left outline.
    ::testing::AssertionResult waitForCursor(const std::string& step, std::uint32_t square) {
        return waitForPixel(step, puzzle_.left(square) + 2,
                            puzzle_.top(square) + puzzle_.pixels() / 2, YELLOW_RGB);
    }

    void keepShot(const std::string& name) { xwindow::savePpm(shot_, shotPath(name)); }

    Display* display_ = nullptr;
    pid_t pid_ = -1;
    Window window_ = 0;
    Puzzle puzzle_;
    Shot shot_;
};

// The first puzzle number from 1734791234 on whose level-3 grid of the animals some word reads
// backwards along a row or column, some diagonally, and a third one backwards or diagonally.
std::uint32_t level3Puzzle(std::size_t* backwards, std::size_t* diagonal, std::size_t* third) {
    for (std::uint32_t number = 1734791234;; ++number) {
        const Puzzle puzzle = puzzleOf(number, 3, GRID_SIZE);
        std::vector<std::size_t> straight;
        std::vector<std::size_t> slanted;
        for (std::size_t i = 0; i < puzzle.places.size(); ++i) {
            const Direction step = directionOf(puzzle, puzzle.places[i]);
            if (isDiagonal(step)) {
                slanted.push_back(i);
            } else if (isBackwards(step)) {
                straight.push_back(i);
            }
        }
        if (!straight.empty() && slanted.size() >= 2) {
            *backwards = straight[0];
            *diagonal = slanted[0];
            *third = slanted[1];
            return number;
        }
    }
}

TEST_F(LevelsWindow, Level3FindsBackwardsAndDiagonalWordsFromEitherEndAndByKeys) {
    std::size_t backwards = 0;
    std::size_t diagonal = 0;
    std::size_t third = 0;
    const std::uint32_t number = level3Puzzle(&backwards, &diagonal, &third);
    ASSERT_NO_FATAL_FAILURE(
        start({"--level", "3", "--puzzle", std::to_string(number)}, puzzleOf(number, 3, 20)));
    ASSERT_TRUE(waitForPixel("first frame", 4, BANNER + 4, BLUE_RGB));

    // The backwards word from its first letter, the diagonal one from its last.
    const Place& back = puzzle_.places[backwards];
    ASSERT_TRUE(drag("backwards " + back.word, back.first, back.last));
    ASSERT_TRUE(waitForFound("backwards word found", backwards));
    const Place& slant = puzzle_.places[diagonal];
    ASSERT_TRUE(drag("diagonal " + slant.word, slant.last, slant.first));
    ASSERT_TRUE(waitForFound("diagonal word found", diagonal));

    // The third by keys: the first arrow shows the cursor on the top-left square, then the
    // arrows walk to the word's first letter, Enter marks it, and a vertical and a horizontal
    // arrow a letter walk the diagonal to its end.
    const Place& byKeys = puzzle_.places[third];
    std::vector<std::string> walk = {"Down"};
    for (int row = 0; row < puzzle_.row(byKeys.first); ++row) {
        walk.push_back("Down");
    }
    for (int column = 0; column < puzzle_.column(byKeys.first); ++column) {
        walk.push_back("Right");
    }
    ASSERT_TRUE(keys(walk));
    ASSERT_TRUE(waitForCursor("cursor on the first letter", byKeys.first));
    const Direction step = directionOf(puzzle_, byKeys);
    std::vector<std::string> along = {"Return"};
    for (std::size_t k = 1; k < byKeys.word.size(); ++k) {
        along.push_back(step.rowStep > 0 ? "Down" : "Up");
        along.push_back(step.columnStep > 0 ? "Right" : "Left");
    }
    ASSERT_TRUE(keys(along));
    ASSERT_TRUE(waitForCursor("cursor on the last letter", byKeys.last));
    ASSERT_TRUE(keys({"Return"}));
    ASSERT_TRUE(waitForFound("word found by keys", third));
    keepShot("level3");
    ASSERT_TRUE(keys({"Escape"}));
    EXPECT_EQ(waitForExit(pid_, STEP_DEADLINE), ExitStatus{0});
    pid_ = -1;
}

// The squares share the window's width: 80 pixels at 10, 26 at 30 (what is left over stays
// black), every square blue at first; two words found, one dragged from either end.
TEST_F(LevelsWindow, SizesTenAndThirtyAreLaidOutAndPlayed) {
    for (const std::uint32_t side : {10u, 30u}) {
        SCOPED_TRACE(side);
        const std::uint32_t number = 1734791234;
        ASSERT_NO_FATAL_FAILURE(start({"--size", std::to_string(side), "--puzzle",
                                       std::to_string(number)},
                                      puzzleOf(number, 1, side)));
        ASSERT_TRUE(waitFor("laid out", [&](const Shot& shot) -> std::string {
            if (shot.width != static_cast<int>(WINDOW_SIZE) || shot.height != puzzle_.height()) {
                return "the window is " + std::to_string(shot.width) + " x " +
                       std::to_string(shot.height);
            }
            for (std::uint32_t square = 0; square < side * side; ++square) {
                if (std::string wrong = colourAt(shot, puzzle_.left(square) + 4,
                                                 puzzle_.top(square) + 4, BLUE_RGB, "square");
                    !wrong.empty()) {
                    return wrong;
                }
            }
            const int gridRight = static_cast<int>(side) * puzzle_.pixels();
            return gridRight < static_cast<int>(WINDOW_SIZE)
                       ? colourAt(shot, gridRight + 1, BANNER + 4, BLACK_RGB, "beside the grid")
                       : "";
        }));
        for (const std::size_t i : {std::size_t{0}, std::size_t{1}}) {
            const Place& place = puzzle_.places[i];
            ASSERT_FALSE(place.squares.empty()) << place.word;
            ASSERT_TRUE(i == 0 ? drag(place.word, place.first, place.last)
                               : drag(place.word, place.last, place.first));
            ASSERT_TRUE(waitForFound(place.word + " found", i));
        }
        keepShot("size" + std::to_string(side));
        ASSERT_TRUE(keys({"Escape"}));
        EXPECT_EQ(waitForExit(pid_, STEP_DEADLINE), ExitStatus{0});
        pid_ = -1;
    }
}

}  // namespace
