// The real game in a real window under Xvfb, with its frame pacing on: what it costs while
// idle (wake-ups and CPU a second, beside a bare loop paced at the same rate), and how soon a
// frame shows the effect of an XTest pointer motion.
#include <benchmark/benchmark.h>

#include <X11/keysym.h>
#include <pthread.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "benchReport.h"
#include "benchWords.h"
#include "game.h"
#include "graphicalGame+Cheats.h"
#include "core/pacing.h"
#include "testing/testInterface.h"
#include "xWindow.h"

namespace {

constexpr int FPS = 60;  // the game's SetTargetFPS
constexpr double SETTLE_SECONDS = 1.0;
constexpr double IDLE_SECONDS = 5.0;
constexpr int LATENCY_EVENTS = 200;
// Between two motions, so that each one finds the game idle, waiting for input.
constexpr auto LATENCY_PAUSE = std::chrono::milliseconds(50);
constexpr auto ANSWER_DEADLINE = std::chrono::seconds(2);
constexpr int PRESS_X = 100;  // the press: square (2, 2) of the 40-pixel grid below the banner
constexpr int PRESS_Y = 154;

xwindow::InputDriver driver;

double clockSeconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Voluntary context switches of thread `tid` of this process: its wake-ups from sleeping.
long wakeUpsOf(pid_t tid) {
    std::ifstream status("/proc/self/task/" + std::to_string(tid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0) {
            return std::stol(line.substr(line.find(':') + 1));
        }
    }
    return -1;
}

// Wake-ups and CPU of one thread over a stretch of time.
struct Cost {
    long wakeUps = 0;
    double cpuSeconds = 0.0;
    double wallSeconds = 0.0;
};

struct ThreadClock {
    pid_t tid = 0;
    clockid_t cpuClock = CLOCK_THREAD_CPUTIME_ID;
};

ThreadClock thisThread() {
    ThreadClock thread;
    thread.tid = gettid();
    pthread_getcpuclockid(pthread_self(), &thread.cpuClock);
    return thread;
}

Cost costOver(const ThreadClock& thread, double seconds) {
    const long wakeUps = wakeUpsOf(thread.tid);
    const double cpu = clockSeconds(thread.cpuClock);
    const double wall = clockSeconds(CLOCK_MONOTONIC);
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    return {wakeUpsOf(thread.tid) - wakeUps, clockSeconds(thread.cpuClock) - cpu,
            clockSeconds(CLOCK_MONOTONIC) - wall};
}

// A loop paced at FPS that does nothing else: what any paced loop costs while idle.
Cost barePacedLoop(double seconds) {
    const ThreadClock self = thisThread();
    const long wakeUps = wakeUpsOf(self.tid);
    const double cpu = clockSeconds(self.cpuClock);
    const double start = platform::monotonicSeconds();
    platform::FramePacer pacer;
    platform::setTargetRate(pacer, FPS);
    pacer.lastFrameSeconds = start;
    while (platform::monotonicSeconds() - start < seconds) {
        platform::sleepUntilSeconds(platform::frameDeadline(pacer, platform::monotonicSeconds()));
        pacer.lastFrameSeconds = platform::monotonicSeconds();
    }
    return {wakeUpsOf(self.tid) - wakeUps, clockSeconds(self.cpuClock) - cpu,
            platform::monotonicSeconds() - start};
}

struct Game {
    LetterGrid grid;
    WordList words;
};

Game& game() {
    static Game state;
    static bool isMade = false;
    if (!isMade) {
        bench::makeWords(state.words, 10);
        createGlyphgrid(state.grid, GRID_SIZE, state.words, 10);
        isMade = true;
    }
    return state;
}

// Runs the game in this thread while `probe` runs beside it; false when it did not open.
template <typename Probe>
bool runGameWith(Probe probe) {
    platform::useSdlDevice();
    platform::setFramePacing(true);
    std::thread beside(probe);
    const int isRun = startGame(game().grid, GRID_SIZE, game().words, 10, WINDOW_SIZE);
    beside.join();
    return isRun != 0;
}

void idle(benchmark::State& state) {
    if (driver.pid <= 0) {
        state.SkipWithError("needs an X server started by tests/support/withXvfb.sh and XTest");
        return;
    }
    for (auto _ : state) {
        const ThreadClock gameThread = thisThread();
        Cost ours;
        bool isDriven = false;
        const bool isRun = runGameWith([&] {
            isDriven = xwindow::findWindow(driver, "Glyphgrid");
            std::this_thread::sleep_for(std::chrono::duration<double>(SETTLE_SECONDS));
            ours = costOver(gameThread, IDLE_SECONDS);
            isDriven = xwindow::pressKey(driver, XK_Escape) && isDriven;
        });
        if (!isRun || !isDriven) {
            state.SkipWithError("the game window did not open or did not take input");
            return;
        }
        const Cost bare = barePacedLoop(IDLE_SECONDS);
        state.SetIterationTime(ours.cpuSeconds / ours.wallSeconds);
        state.counters["wakeUpsPerSecond"] = static_cast<double>(ours.wakeUps) / ours.wallSeconds;
        state.counters["bareWakeUpsPerSecond"] = static_cast<double>(bare.wakeUps) / bare.wallSeconds;
        state.counters["bareCpuPerSecond"] = bare.cpuSeconds / bare.wallSeconds;
    }
}

// The frame observer's side of the latency probe.
struct LatencyProbe {
    std::atomic<bool> isWaiting{false};
    std::atomic<int> targetX{0};
    std::atomic<int> targetY{0};
    std::atomic<double> sentSeconds{0.0};
    std::vector<double> latencies;  // written by the game's thread only
};

bool isWhiteNear(int x, int y) {
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const Color c = platform::pixelAt(x + dx, y + dy);
            if (c.r == 255 && c.g == 255 && c.b == 255) {
                return true;
            }
        }
    }
    return false;
}

bool waitForAnswer(const LatencyProbe& probe) {
    const auto deadline = std::chrono::steady_clock::now() + ANSWER_DEADLINE;
    while (probe.isWaiting.load() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return !probe.isWaiting.load();
}

double percentile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    return values[index];
}

void latency(benchmark::State& state) {
    if (driver.pid <= 0) {
        state.SkipWithError("needs an X server started by tests/support/withXvfb.sh and XTest");
        return;
    }
    for (auto _ : state) {
        LatencyProbe probe;
        platform::setFrameObserver([&probe](int) {
            if (probe.isWaiting.load() && isWhiteNear(probe.targetX.load(), probe.targetY.load())) {
                probe.latencies.push_back(platform::monotonicSeconds() - probe.sentSeconds.load());
                probe.isWaiting.store(false);
            }
        });
        bool isDriven = false;
        // The line's end moves between a point right of the press and one below it, so each
        // target shows white only once the frame for its motion is drawn.
        auto moveAndWait = [&probe](int x, int y) {
            probe.targetX.store(x);
            probe.targetY.store(y);
            probe.sentSeconds.store(platform::monotonicSeconds());
            probe.isWaiting.store(true);
            return xwindow::movePointer(driver, x, y) && waitForAnswer(probe);
        };
        const bool isRun = runGameWith([&] {
            isDriven = xwindow::findWindow(driver, "Glyphgrid") &&
                       xwindow::movePointer(driver, PRESS_X, PRESS_Y) &&
                       xwindow::setLeftButton(driver, true);
            for (int i = 0; isDriven && i < LATENCY_EVENTS; ++i) {
                std::this_thread::sleep_for(LATENCY_PAUSE);
                isDriven = i % 2 == 0 ? moveAndWait(PRESS_X + 200 + i % 4, PRESS_Y)
                                      : moveAndWait(PRESS_X, PRESS_Y + 200 + i % 4);
            }
            isDriven = xwindow::setLeftButton(driver, false) && xwindow::pressKey(driver, XK_Escape) &&
                       isDriven;
        });
        platform::setFrameObserver(nullptr);
        if (!isRun || !isDriven || probe.latencies.size() != LATENCY_EVENTS) {
            state.SkipWithError("the game window did not open or did not show every motion");
            return;
        }
        state.SetIterationTime(percentile(probe.latencies, 0.5));
        state.counters["p99"] = percentile(probe.latencies, 0.99);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // The driver is forked before SDL or anything else starts a thread.
    driver = xwindow::startInputDriver();
    benchmark::RegisterBenchmark("idle", idle)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("latency", latency)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    bench::addFigure("idle game: CPU a second", "idle", "", 1e3, "ms", 0.1, "< 0.1 ms");
    bench::addFigure("idle game: wake-ups a second", "idle", "wakeUpsPerSecond", 1.0, "", 1.001, "<= 1");
    bench::addFigure("bare loop paced at 60 Hz: CPU a second", "idle", "bareCpuPerSecond", 1e3, "ms");
    bench::addFigure("bare loop paced at 60 Hz: wake-ups a second", "idle", "bareWakeUpsPerSecond", 1.0, "");
    bench::addFigure("XTest motion to the frame showing it, median", "latency", "", 1e3, "ms");
    bench::addFigure("XTest motion to the frame showing it, 99th percentile", "latency", "p99", 1e3,
                     "ms", 16.7, "< 16.7 ms");
    const int status = bench::runBenchmarks(argc, argv);
    xwindow::stopInputDriver(driver);
    return status;
}
