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
#include "platformTest.h"

namespace {

constexpr std::uint32_t WORD_COUNT = 100;
constexpr Color CHEAT_MARK{0, 30, 80, 255};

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

// One game of one frame: the code typed (or nothing) in frame 0, then the window closes.
void runFirstFrame(benchmark::State& state, std::uint32_t side, bool isCodeTyped) {
    static LetterGrid grid;
    static WordList words;
    bench::makeWords(words, WORD_COUNT);
    createGlyphgrid(grid, side, words, WORD_COUNT);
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
    for (auto _ : state) {
        platform::useRecordingDevice({frame});
        startGame(grid, side, words, WORD_COUNT, WINDOW_SIZE);
        state.SetIterationTime(frameEnd - frameStart);
    }
    platform::setFrameObserver(nullptr);
    // The squares drawn in the cheat colour show that the words were located.
    int markedSquares = 0;
    for (const platform::DrawCall& call : platform::recordedDrawCalls()) {
        if (call.kind == platform::DrawKind::Rectangle && call.color.r == CHEAT_MARK.r &&
            call.color.g == CHEAT_MARK.g && call.color.b == CHEAT_MARK.b) {
            ++markedSquares;
        }
    }
    if (platform::recordedFrameCount() != 1 || (isCodeTyped && markedSquares == 0)) {
        state.SkipWithError("the frame did not run, or located nothing");
    }
    state.counters["markedSquares"] = markedSquares;
}

}  // namespace

int main(int argc, char** argv) {
    for (const std::uint32_t side : {GRID_SIZE, GRID_CAPACITY}) {
        for (const bool isCodeTyped : {true, false}) {
            const std::string name = std::string("firstFrame/") +
                                     (isCodeTyped ? "codeTyped" : "noCode") +
                                     "/side:" + std::to_string(side);
            benchmark::RegisterBenchmark(name.c_str(), runFirstFrame, side, isCodeTyped)
                ->UseManualTime()
                ->Unit(benchmark::kMicrosecond);
            const std::string what = std::to_string(side) + " x " + std::to_string(side) +
                                     ", 100 words";
            if (isCodeTyped) {
                const bool isLarge = side == GRID_CAPACITY;
                bench::addFigure({"cheat code frame (locating + drawing), " + what, name, "",
                                  1e3, "ms", isLarge ? 16.0 : 0.0, isLarge ? "< 16 ms" : ""});
                bench::addFigure({"squares marked, " + what, name, "markedSquares", 1.0, "", 0.0,
                                  ""});
            } else {
                bench::addFigure({"same first frame without the code, " + what, name, "", 1e3,
                                  "ms", 0.0, ""});
            }
        }
    }
    return bench::runBenchmarks(argc, argv);
}
