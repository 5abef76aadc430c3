// Times whole frames of the real game in a real window under Xvfb, with frame pacing off:
// the CPU that the game process and the X server spend on one frame, for a frame that differs
// from the one before (a line being dragged) and for an idle frame (nothing changed).
#include <benchmark/benchmark.h>

#include <X11/keysym.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "benchReport.h"
#include "benchWords.h"
#include "game.h"
#include "graphicalGame+Cheats.h"
#include "testing/testInterface.h"
#include "xWindow.h"

namespace {

constexpr int WARMUP_FRAMES = 60;
constexpr int MIN_FRAMES = 300;
constexpr double MIN_SECONDS = 2.0;  // the X server's CPU is counted in clock ticks
constexpr int CLOSE_RETRY_FRAMES = 1000;
constexpr int PRESS_X = 100;  // the press: square (2, 2) of the 40-pixel grid below the banner
constexpr int PRESS_Y = 154;

xwindow::InputDriver driver;

double seconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// CPU seconds the X server has used so far (user + system), or -1 when it is not known.
double xServerSeconds() {
    const char* pid = std::getenv("GLYPHGRID_XVFB_PID");
    if (pid == nullptr) {
        return -1.0;
    }
    const std::string path = std::string("/proc/") + pid + "/stat";
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr) {
        return -1.0;
    }
    char text[1024] = {};
    const size_t length = std::fread(text, 1, sizeof text - 1, file);
    std::fclose(file);
    text[length] = '\0';
    // Fields after the command name, which ends at the last ')': state is field 3, utime 14.
    const char* field = std::strrchr(text, ')');
    if (field == nullptr) {
        return -1.0;
    }
    unsigned long long userTicks = 0;
    unsigned long long systemTicks = 0;
    if (std::sscanf(field + 2,
                    "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &userTicks,
                    &systemTicks) != 2) {
        return -1.0;
    }
    return static_cast<double>(userTicks + systemTicks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

struct Sample {
    double gameCpu = 0.0;
    double serverCpu = 0.0;
    double wall = 0.0;
    int frame = 0;
};

Sample takeSample(int frame) {
    return {seconds(CLOCK_PROCESS_CPUTIME_ID), xServerSeconds(), seconds(CLOCK_MONOTONIC), frame};
}

// What one game run measures, driven from the frame observer.
struct Session {
    bool isChanged = false;
    double scale = 1.0;     // of the window: pointer positions are scaled with it
    bool isDriven = true;   // every request to the input driver was answered
    bool isMeasured = false;
    int closeFrame = -1;
    Sample start;
    Sample end;
};

// A logical window position as a position in the scaled window.
int scaled(const Session& session, int logical) {
    return static_cast<int>(logical * session.scale + 0.5);
}

void observeFrame(Session& session, int frame) {
    if (frame == 0) {
        session.isDriven = xwindow::findWindow(driver, "Glyphgrid");
        if (session.isChanged) {
            session.isDriven = session.isDriven &&
                               xwindow::movePointer(driver, scaled(session, PRESS_X),
                                                    scaled(session, PRESS_Y)) &&
                               xwindow::setLeftButton(driver, true);
        }
    }
    if (session.isChanged && session.closeFrame < 0) {
        // A new end point for every frame, so each frame draws another line; the answer
        // comes once the server has sent the motion, which the next frame then reads.
        const int step = frame % 1200;
        session.isDriven =
            session.isDriven && xwindow::movePointer(driver, scaled(session, 120 + step / 2),
                                                     scaled(session, 300 + (step % 2) * 7));
    }
    if (frame == WARMUP_FRAMES) {
        session.start = takeSample(frame);
    }
    // Only the wall clock is read in every frame; reading the X server's /proc entry costs the
    // game's process more than an idle frame does, so it is read at the start and the end only.
    if (frame - session.start.frame >= MIN_FRAMES && frame > WARMUP_FRAMES &&
        session.closeFrame < 0) {
        if (seconds(CLOCK_MONOTONIC) - session.start.wall >= MIN_SECONDS) {
            session.end = takeSample(frame);
            session.isMeasured = true;
            session.closeFrame = frame;
            if (session.isChanged) {
                xwindow::setLeftButton(driver, false);
            }
            xwindow::pressKey(driver, XK_Escape);
        }
    }
    if (session.closeFrame >= 0 && (frame - session.closeFrame) % CLOSE_RETRY_FRAMES ==
                                       CLOSE_RETRY_FRAMES - 1) {
        xwindow::pressKey(driver, XK_Escape);
    }
    if (!session.isDriven && session.closeFrame < 0) {
        session.closeFrame = frame;
        xwindow::pressKey(driver, XK_Escape);
    }
}

void runFrames(benchmark::State& state, std::uint32_t wordCount, bool isChanged, double scale) {
    if (driver.pid <= 0 || xServerSeconds() < 0.0) {
        state.SkipWithError("needs an X server started by tests/support/withXvfb.sh and XTest");
        return;
    }
    static LetterGrid grid;
    static WordList words;
    bench::makeWords(words, wordCount);
    createGlyphgrid(grid, GRID_SIZE, words, wordCount);
    Session session;
    for (auto _ : state) {
        session = Session{};
        session.isChanged = isChanged;
        session.scale = scale;
        // The platform reads the scale when it opens the window.
        setenv("GLYPHGRID_SCALE", std::to_string(scale).c_str(), 1);
        platform::useSdlDevice();
        platform::setFramePacing(false);
        platform::setFrameObserver([&session](int frame) { observeFrame(session, frame); });
        const int isRun = startGame(grid, GRID_SIZE, words, wordCount, WINDOW_SIZE);
        platform::setFrameObserver(nullptr);
        if (isRun == 0 || !session.isDriven || !session.isMeasured) {
            state.SkipWithError("the game window did not open or did not take input");
            return;
        }
        const double frames = session.end.frame - session.start.frame;
        state.SetIterationTime((session.end.gameCpu - session.start.gameCpu) / frames);
        state.counters["serverCpuPerFrame"] =
            (session.end.serverCpu - session.start.serverCpu) / frames;
        state.counters["wallPerFrame"] = (session.end.wall - session.start.wall) / frames;
        state.counters["frames"] = frames;
    }
}

void addFrameFigures(const std::string& name, const std::string& what, double goal,
                     const std::string& goalText) {
    bench::addFigure(what + ": game CPU", name, "", 1e3, "ms", goal, goalText);
    bench::addFigure(what + ": X server CPU", name, "serverCpuPerFrame", 1e3, "ms", 0.0, "");
    bench::addFigure(what + ": wall time", name, "wallPerFrame", 1e3, "ms", 0.0, "");
}

}  // namespace

int main(int argc, char** argv) {
    // The driver is forked before SDL or anything else starts a thread.
    driver = xwindow::startInputDriver();
    const std::pair<double, const char*> scales[] = {{1.0, "1"}, {1.5, "1.5"}, {2.0, "2"}};
    for (const auto& [scale, scaleText] : scales) {
        for (const std::uint32_t wordCount : {10u, 100u}) {
            for (const bool isChanged : {true, false}) {
                const std::string name = std::string("frame/") + (isChanged ? "changed" : "idle") +
                                         "/words:" + std::to_string(wordCount) + "/scale:" +
                                         scaleText;
                benchmark::RegisterBenchmark(name.c_str(), runFrames, wordCount, isChanged, scale)
                    ->Iterations(1)
                    ->UseManualTime()
                    ->Unit(benchmark::kMicrosecond);
                const std::string what = std::string(isChanged ? "changed" : "idle") + " frame, " +
                                         std::to_string(wordCount) + " words, scale " + scaleText;
                addFrameFigures(name, what, isChanged ? 1.0 : 0.1,
                                isChanged ? "< 1 ms" : "< 0.1 ms");
            }
        }
    }
    const int status = bench::runBenchmarks(argc, argv);
    xwindow::stopInputDriver(driver);
    return status;
}
