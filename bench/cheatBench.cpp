// Times the frame in which the cheat code is typed, through the real startGame on the
// recording device: locating 100 words in the 20 x 20 grid and in a 100 x 100 grid, beside the
// same first frame without the code.
#include <benchmark/benchmark.h>

#include <time.h>

#include <string>
#include <vector>

#include "benchReport.h"
#include "benchWords.h"
#include "game.h"
#include "graphicalGame+Cheats.h"
#include "testing/testInterface.h"

namespace {

constexpr std::uint32_t WORD_COUNT = 100;
constexpr Color CHEAT_MARK{0, 30, 80, 255};
constexpr std::uint32_t BANNER_HEIGHT = 54;

double frameStart = 0.0;  // when InitWindow returned: the first frame starts right after it

double now() {
    timespec time{};
    clock_gettime(CLOCK_MONOTONIC, &time);
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9;
}

}  // namespace

// The benchmark is linked with --wrap=InitWindow: the game's call lands here.
extern "C" void __real_InitWindow(int width, int height, const char* title);
extern "C" void __wrap_InitWindow(int width, int height, const char* title) {
    __real_InitWindow(width, height, title);
    frameStart = now();
}

namespace {

// Counts the squares drawn in the cheat colour in the latest frame: one pixel inside each
// square's fill, clear of its outlines and letter.
int countMarkedSquares(std::uint32_t side) {
    const std::uint32_t squareSize = WINDOW_SIZE / side;
    int markedSquares = 0;
    for (std::uint32_t row = 0; row < side; ++row) {
        for (std::uint32_t column = 0; column < side; ++column) {
            const Color pixel =
                platform::pixelAt(static_cast<int>(column * squareSize + 1),
                                  static_cast<int>(BANNER_HEIGHT + row * squareSize + 1));
            if (pixel.r == CHEAT_MARK.r && pixel.g == CHEAT_MARK.g && pixel.b == CHEAT_MARK.b) {
                ++markedSquares;
            }
        }
    }
    return markedSquares;
}

// One game of one frame: the code typed (or nothing) in frame 0, then the window closes. The
// cheat mode outlives a game, so after a timed switch-on an untimed game switches it off.
void runFirstFrame(benchmark::State& state, std::uint32_t side, std::uint32_t level,
                   bool isCodeTyped) {
    static LetterGrid grid;
    static WordList words;
    bench::makeWords(words, WORD_COUNT);
    createGlyphgridAtLevel(grid, side, words, WORD_COUNT, level);
    GameOptions options;
    options.level = level;
    platform::ScriptedFrame frame;
    if (isCodeTyped) {
        frame.typed = {'z', 'e', 'q', 'a'};
    }
    double frameEnd = 0.0;
    platform::setFrameObserver([&frameEnd](int number) {
        if (number == 0) {
            frameEnd = now();
        }
    });
    // The draw call log would grow by a call per square and letter; the pixels are drawn anyway.
    platform::setDrawCallLogging(false);
    int markedSquares = 0;
    bool isOneFrame = true;
    for (auto _ : state) {
        platform::useRecordingDevice({frame});
        startGame(grid, side, words, WORD_COUNT, WINDOW_SIZE, options);
        state.SetIterationTime(frameEnd - frameStart);
        markedSquares = countMarkedSquares(side);
        isOneFrame = isOneFrame && platform::recordedFrameCount() == 1;
        if (isCodeTyped) {
            platform::useRecordingDevice({frame});
            startGame(grid, side, words, WORD_COUNT, WINDOW_SIZE, options);
        }
    }
    platform::setDrawCallLogging(true);
    platform::setFrameObserver(nullptr);
    if (!isOneFrame || (isCodeTyped ? markedSquares == 0 : markedSquares != 0)) {
        state.SkipWithError("the frame did not run, or the cheat mode was not as typed");
    }
    state.counters["markedSquares"] = markedSquares;
}

}  // namespace

int main(int argc, char** argv) {
    // Level 1 at the game's side and the largest grid; level 3 (eight directions) at the
    // largest side a puzzle may have and at the largest grid.
    struct Shape {
        std::uint32_t side;
        std::uint32_t level;
    };
    for (const Shape shape : {Shape{GRID_SIZE, 1}, Shape{GRID_CAPACITY, 1}, Shape{30, 3},
                              Shape{GRID_CAPACITY, 3}}) {
        const std::uint32_t side = shape.side;
        for (const bool isCodeTyped : {true, false}) {
            const std::string name = std::string("firstFrame/") +
                                     (isCodeTyped ? "codeTyped" : "noCode") +
                                     "/side:" + std::to_string(side) +
                                     (shape.level > 1 ? "/level:" + std::to_string(shape.level)
                                                      : "");
            benchmark::RegisterBenchmark(name.c_str(), runFirstFrame, side, shape.level,
                                         isCodeTyped)
                ->UseManualTime()
                ->Unit(benchmark::kMicrosecond);
            const std::string what = std::to_string(side) + " x " + std::to_string(side) +
                                     ", 100 words" +
                                     (shape.level > 1 ? ", level " + std::to_string(shape.level)
                                                      : "");
            const bool isLarge = side == GRID_CAPACITY;
            const std::string goal = isLarge ? "< 16 ms" : "";
            if (isCodeTyped) {
                bench::addFigure("cheat code frame (locating + drawing), " + what, name, "", 1e3,
                                  "ms", isLarge ? 16.0 : 0.0, goal);
                bench::addFigure("locating alone (less the frame without the code), " + what,
                                  name, "", 1e3, "ms", isLarge ? 16.0 : 0.0, goal,
                                  "firstFrame/noCode" + name.substr(name.find("/side:")));
                bench::addFigure("squares marked, " + what, name, "markedSquares", 1.0, "", 0.0,
                                  "");
            } else {
                bench::addFigure("same first frame without the code, " + what, name, "", 1e3,
                                  "ms", 0.0, "");
            }
        }
    }
    return bench::runBenchmarks(argc, argv);
}
