// Times start-up: from exec to the window's first content (a DARKBLUE square pixel read back
// from the X server), for glyphgrid and for a bare SDL2 program, with SDL's own set-up timed
// apart by a preloaded probe; and the peak resident memory of the running game.
//
// Arguments after Google Benchmark's flags: --game=PATH --bare=PATH --probe=PATH.
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "benchReport.h"
#include "xWindow.h"

namespace {

// Launches a program, watches one pixel of its window until it turns this colour, and reports the
// elapsed time as a manually timed benchmark. main fills the globals below before the benchmarks
// run, since measureStart and startOnce read them. startOnce handles one whole life of the
// program: fork and exec, polling, optional play, memory reading, closing and reaping. Probed runs
// also read the probe's file and turn its lines into counters, whose names the figures registered
// in main refer to. The colour is the bare program's fill: 0x00, 0x52 = 82, 0xac = 172.
constexpr long DARKBLUE_PIXEL = 0x0052ac;
constexpr int PIXEL_X = 3;  // inside the fill of square (0, 0), clear of its outlines and letter
constexpr int PIXEL_Y = 57;
// Counted from just before the fork. A program that has not shown the colour by then is killed.
constexpr double CONTENT_TIMEOUT_S = 10.0;
// Pause between two looks at the window, in microseconds. A measured time can be late by about
// this much plus the round trips to the X server.
constexpr useconds_t POLL_US = 200;

std::string gamePath;
std::string barePath;
std::string probePath;
// Temporary directory for the word list and the probe's output, created and removed by main.
std::filesystem::path directory;
// This process's own X connection, used to find windows, read pixels and ask for closing. The
// driver's child process sends its input over another one.
Display* display = nullptr;
xwindow::InputDriver driver;

// Seconds on the monotonic clock, which all processes of the system share. The probe stamps its
// lines with the same clock, so its times can be subtracted from those taken here.
double now() {
    timespec time{};
    clock_gettime(CLOCK_MONOTONIC, &time);
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9;
}

// The first time each probed function was entered and left, in seconds.
using ProbeTimes = std::map<std::string, std::pair<double, double>>;

// A missing file gives an empty map, and the run then simply has no probe counters.
ProbeTimes readProbe(const std::string& path) {
    ProbeTimes times;
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr) {
        return times;
    }
    char name[64];
    long long startNs = 0;
    long long endNs = 0;
    // The width 63 leaves room for the terminator in name. Reading stops at the first line that
    // does not yield all three values.
    while (std::fscanf(file, "%63s %lld %lld", name, &startNs, &endNs) == 3) {
        // emplace leaves an existing entry alone, so when a name occurs twice the first line in
        // the file counts.
        times.emplace(name, std::make_pair(startNs * 1e-9, endNs * 1e-9));
    }
    std::fclose(file);
    return times;
}

// Peak resident memory of process `pid` in bytes (VmHWM), or -1.
double peakResident(pid_t pid) {
    // The process must still be running: once it has exited, its status no longer has the memory
    // line.
    const std::string path = "/proc/" + std::to_string(pid) + "/status";
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr) {
        return -1.0;
    }
    char line[256];
    double bytes = -1.0;
    while (std::fgets(line, sizeof line, file) != nullptr) {
        long kilobytes = 0;
        // The kernel gives the value in units of 1024 bytes, so 20480 kB becomes 20971520 bytes.
        // Other lines fail to match and leave the result as it is.
        if (std::sscanf(line, "VmHWM: %ld kB", &kilobytes) == 1) {
            bytes = kilobytes * 1024.0;
        }
    }
    std::fclose(file);
    return bytes;
}

// Polls about once a millisecond, because waitpid has no timeout of its own. In both outcomes the
// process has been reaped on return. After a timeout it is killed first, and the result is false
// even though status is filled.
bool waitForExit(pid_t pid, int* status, double timeoutSeconds) {
    const double deadline = now() + timeoutSeconds;
    while (now() < deadline) {
        if (waitpid(pid, status, WNOHANG) == pid) {
            return true;
        }
        usleep(1000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, status, 0);
    return false;
}

// Result of one launch. With isShown false the remaining results keep their initial values, apart
// from execTime.
struct Start {
    bool isShown = false;
    bool isClean = false;  // closed by its close control, exit status 0
    int status = 0;        // as waitpid gave it
    double execTime = 0.0;
    double contentSeconds = 0.0;  // exec to first content
    double peakBytes = -1.0;
    ProbeTimes probe;
};

// Starts `program` (with `argument` when not empty), waits for its first content, plays a
// little when `isPlayed` (a drag and the cheat code), reads its peak memory and closes it.
Start startOnce(const std::string& program, const std::string& argument, bool isProbed,
                bool isPlayed, double scale) {
    // The probed pixel of the logical window, where the window shows it at `scale`.
    const int pixelX = static_cast<int>(PIXEL_X * scale + 0.5);
    // Adding 0.5 before the cut rounds to the nearest pixel: (3, 57) becomes (5, 86) at scale 1.5
    // and (6, 114) at scale 2.
    const int pixelY = static_cast<int>(PIXEL_Y * scale + 0.5);
    Start start;
    const std::string probeFile = (directory / "probe.txt").string();
    // The probe appends to its file and readProbe keeps the first line of a name, so lines left by
    // an earlier launch would hide the new ones.
    std::filesystem::remove(probeFile);
    // Taken before the fork, so the measured time includes the fork and the child's few steps up
    // to exec.
    start.execTime = now();
    const pid_t pid = fork();
    if (pid == 0) {
        // The environment is changed in the child only, so neither this process nor the next
        // launch inherits the scale or the preloaded probe.
        if (scale != 1.0) {
            setenv("GLYPHGRID_SCALE", std::to_string(scale).c_str(), 1);
        }
        if (isProbed) {
            setenv("LD_PRELOAD", probePath.c_str(), 1);
            setenv("GLYPHGRID_PROBE_FILE", probeFile.c_str(), 1);
        }
        if (argument.empty()) {
            // The list of a variadic exec call must end in a null pointer of type char*, hence the
            // cast.
            execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        } else {
            execl(program.c_str(), program.c_str(), argument.c_str(), static_cast<char*>(nullptr));
        }
        // Reached only when exec fails. _exit skips the exit handlers and the unwritten stdio
        // buffers copied from the parent, which would otherwise run or be written twice.
        _exit(127);
    }
    Window window = 0;
    while (now() - start.execTime < CONTENT_TIMEOUT_S) {
        if (window == 0) {
            // The process id is part of the search, so another window with the same title is not
            // mistaken for this one. A result of 0 means not yet there, and the next round tries
            // again.
            window = xwindow::findTopWindow(display, "Glyphgrid", pid);
        }
        if (window != 0) {
            const long pixel = xwindow::windowPixel(display, window, pixelX, pixelY);
            if (pixel == DARKBLUE_PIXEL) {
                start.contentSeconds = now() - start.execTime;
                start.isShown = true;
                break;
            }
            // SDL may replace its window by another one (for a renderer): look again.
            if (pixel < 0) {
                window = 0;
            }
        }
        // The program ended before showing its content. This call has already reaped it, so the
        // function returns without killing or waiting again.
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            return start;
        }
        usleep(POLL_US);
    }
    if (!start.isShown) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return start;
    }
    // findWindow must come before the input: it tells the driver where the window lies on the
    // screen and gives it the keyboard focus. If it fails, the play is skipped and the launch
    // still counts.
    if (start.isShown && isPlayed && xwindow::findWindow(driver, "Glyphgrid")) {
        xwindow::movePointer(driver, 100, 154);
        xwindow::setLeftButton(driver, true);
        // Sixteen positions from x = 100 to 400 with 5 ms between them, so the drag arrives as a
        // series of moves and lasts about 80 ms.
        for (int x = 100; x <= 400; x += 20) {
            xwindow::movePointer(driver, x, 154);
            usleep(5000);
        }
        xwindow::setLeftButton(driver, false);
        xwindow::typeText(driver, "zeqa");
        // Leaves time for the typed keys to be handled before the memory is read.
        usleep(100000);
    }
    // Must precede the close request, as the figure can only be read from a living process.
    start.peakBytes = peakResident(pid);
    if (window != 0) {
        xwindow::requestClose(display, window);
    }
    // The order of the tests matters: the status is examined only after waitForExit has reported
    // an exit within 5 seconds.
    start.isClean = waitForExit(pid, &start.status, 5.0) && WIFEXITED(start.status) &&
                    WEXITSTATUS(start.status) == 0;
    if (isProbed) {
        start.probe = readProbe(probeFile);
    }
    return start;
}

// Seconds from exec to the first call of `name`, and that call's duration.
void addProbeCounters(benchmark::State& state, const Start& start) {
    // With exec at 100.000 s and a call from 100.020 to 100.045, ".at" is 0.020 and ".took" is
    // 0.025. The probe's "load" line carries the same time twice, so its duration is 0.
    for (const auto& [name, times] : start.probe) {
        state.counters[name + ".at"] = times.first - start.execTime;
        state.counters[name + ".took"] = times.second - times.first;
    }
}

// Scale 1 leaves GLYPHGRID_SCALE unset, so the game picks its own (1 on Xvfb's default screen).
void measureStart(benchmark::State& state, bool isGame, bool isProbed, double scale) {
    for (auto _ : state) {
        const std::string wordFile = (directory / "words.txt").string();
        // The bare program gets an empty string, which startOnce turns into no argument at all.
        // Play is limited to the unprobed game at scale 1, since the drag's coordinates are not
        // scaled.
        const Start start = startOnce(isGame ? gamePath : barePath, isGame ? wordFile : "",
                                      isProbed, isGame && !isProbed && scale == 1.0, scale);
        if (!start.isShown || !start.isClean) {
            const std::string problem =
                !start.isShown ? "the window showed no content"
                               : "the program did not end cleanly (wait status " +
                                     std::to_string(start.status) + ")";
            // The error marks the benchmark as failed, and returning leaves the timing loop at
            // once, as the library requires after a skip.
            state.SkipWithError(problem.c_str());
            return;
        }
        // Hands over the time to first content in place of the loop's own duration, which would
        // include the play and the shutdown. It takes effect through UseManualTime in main.
        state.SetIterationTime(start.contentSeconds);
        if (isProbed) {
            addProbeCounters(state, start);
        } else {
            state.counters["peakResident"] = start.peakBytes;
        }
    }
}

// Gives the text after "--name=" from the first argument that has this prefix. A missing option
// and an empty one both give "", and main refuses both.
std::string option(int argc, char** argv, const char* name) {
    const std::string prefix = std::string("--") + name + "=";
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], prefix.c_str(), prefix.size()) == 0) {
            return argv[i] + prefix.size();
        }
    }
    return "";
}

// Removes our own options so that Google Benchmark sees only its flags.
int keepBenchmarkFlags(int argc, char** argv) {
    // Starts at 1 to keep the program name. kept never exceeds i, so moving arguments forward in
    // place overwrites none that is still to be examined.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--game=", 7) != 0 && std::strncmp(argv[i], "--bare=", 7) != 0 &&
            std::strncmp(argv[i], "--probe=", 8) != 0) {
            argv[kept++] = argv[i];
        }
    }
    return kept;
}

// init names the SDL function that this program calls for its set-up. It has to be spelled as the
// probe writes it, because the counter names are built from the probe's lines.
void addSdlFigures(const std::string& name, const std::string& who, const std::string& init) {
    bench::addFigure(who + ": exec to the program's load (dynamic linking)", name, "load.at", 1e3,
                     "ms");
    bench::addFigure(who + ": exec to " + init, name, init + ".at", 1e3, "ms");
    bench::addFigure(who + ": " + init + "(SDL_INIT_VIDEO)", name, init + ".took", 1e3, "ms");
    bench::addFigure(who + ": SDL_CreateWindow", name, "SDL_CreateWindow.took", 1e3, "ms");
}

}  // namespace

int main(int argc, char** argv) {
    gamePath = option(argc, argv, "game");
    barePath = option(argc, argv, "bare");
    probePath = option(argc, argv, "probe");
    // Has to follow the three option calls, since it drops those arguments from argv.
    argc = keepBenchmarkFlags(argc, argv);
    if (gamePath.empty() || barePath.empty() || probePath.empty()) {
        std::fprintf(stderr, "usage: %s --game=PATH --bare=PATH --probe=PATH [benchmark flags]\n",
                     argv[0]);
        return 1;
    }
    // Forks before the display is opened below, so the child does not inherit this process's X
    // connection.
    driver = xwindow::startInputDriver();
    display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "cannot open the X display\n");
        return 1;
    }
    std::string directoryTemplate =
        (std::filesystem::temp_directory_path() / "glyphgrid-start-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so it needs a writable string, and the final
    // path is read from that same string.
    if (mkdtemp(directoryTemplate.data()) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    directory = directoryTemplate;
    if (std::FILE* file = std::fopen((directory / "words.txt").string().c_str(), "w")) {
        std::fputs("cat dog horse zebra eagle\notter badger lion tiger penguin\n", file);
        std::fclose(file);
    }

    // The names are also the keys under which the figures below look up their results, so a
    // renamed run needs the same change there.
    const struct {
        const char* name;
        bool isGame;
        bool isProbed;
        double scale;
    } runs[] = {
        {"startup/glyphgrid", true, false, 1.0},
        {"startup/glyphgrid/scale:1.5", true, false, 1.5},
        {"startup/glyphgrid/scale:2", true, false, 2.0},
        {"startup/glyphgridProbed", true, true, 1.0},
        {"startup/bareSdl", false, true, 1.0},
    };
    for (const auto& run : runs) {
        // One iteration is one complete launch of the program.
        benchmark::RegisterBenchmark(run.name, measureStart, run.isGame, run.isProbed, run.scale)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    bench::addFigure("start-up, exec to first content (glyphgrid, 10 words)", "startup/glyphgrid",
                      "", 1e3, "ms", 100.0, "< 100 ms (raylib: ~130 ms)");
    for (const char* scale : {"1.5", "2"}) {
        bench::addFigure(std::string("start-up, exec to first content, GLYPHGRID_SCALE=") + scale,
                         std::string("startup/glyphgrid/scale:") + scale, "", 1e3, "ms", 100.0,
                         "< 100 ms");
    }
    // The counter is in bytes, and the factor turns it into MiB: 20971520 bytes become 20.
    bench::addFigure("peak resident memory of the game (VmHWM, after a drag and the cheat code)",
                      "startup/glyphgrid", "peakResident", 1.0 / (1024 * 1024), "MiB", 30.0,
                      "< 30 MB");
    bench::addFigure("glyphgrid with the probe preloaded: exec to first content",
                      "startup/glyphgridProbed", "", 1e3, "ms", 0.0, "");
    addSdlFigures("startup/glyphgridProbed", "glyphgrid", "SDL_InitSubSystem");
    bench::addFigure("glyphgrid: TTF_OpenFontDPIRW (first font size)", "startup/glyphgridProbed",
                      "TTF_OpenFontDPIRW.took", 1e3, "ms", 0.0, "");
    bench::addFigure("bare SDL2 program: exec to first content", "startup/bareSdl", "", 1e3, "ms",
                      0.0, "");
    addSdlFigures("startup/bareSdl", "bare SDL2 program", "SDL_Init");
    // With SDL's default hints the window surface is drawn through a renderer (OpenGL).
    bench::addFigure("bare SDL2 program: SDL_GetWindowSurface (SDL's defaults)", "startup/bareSdl",
                     "SDL_GetWindowSurface.took", 1e3, "ms");

    const int status = bench::runBenchmarks(argc, argv);
    XCloseDisplay(display);
    xwindow::stopInputDriver(driver);
    // Only now are the launches over that read the word list and write the probe file in this
    // directory.
    std::filesystem::remove_all(directory);
    return status;
}
