// Shows what the browser build's first frame of a game must be: runs the real reader,
// generator and screen on the recording device with time() pinned through a link seam
// (-Wl,--wrap=time) and this system's own rand, so the grid is the one the desktop builds in
// that second, which the page must build too.
//
// Usage: browserFrame WORDFILE SECONDS FRAME.ppm [SCALE [LEVEL SIZE]]
// Writes the first frame of the puzzle at LEVEL and SIZE (1 and 20 unless given), at SCALE
// device pixels per logical pixel (1 unless given), as a binary PPM and prints the grid and the words as gameWindowGrid
// does: the rows, one a line, an empty line, then the words as stored. Status 1 when the file
// cannot be read or not every word found a place.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <ctime>

#include "gameGridFile.h"
#include "graphicalGame+Cheats.h"
#include "core/scale.h"
#include "testing/testInterface.h"

namespace {

std::time_t pinnedSeconds = 0;

bool writeFrame(const char* path, double scale) {
    std::FILE* out = std::fopen(path, "wb");
    if (out == nullptr) {
        return false;
    }
    const int width = platform::toDevice(scale, 0, platform::recordedWindow().width);
    const int height = platform::toDevice(scale, 0, platform::recordedWindow().height);
    std::fprintf(out, "P6\n%d %d\n255\n", width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Color pixel = platform::pixelAt(x, y);
            const unsigned char rgb[3] = {pixel.r, pixel.g, pixel.b};
            std::fwrite(rgb, 1, sizeof rgb, out);
        }
    }
    return std::fclose(out) == 0;
}

}  // namespace

extern "C" std::time_t __wrap_time(std::time_t* result) {
    if (result != nullptr) {
        *result = pinnedSeconds;
    }
    return pinnedSeconds;
}

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5 && argc != 7 && argc != 8) {
        std::fprintf(stderr,
                     "Usage: %s WORDFILE SECONDS FRAME.ppm [SCALE [LEVEL SIZE [LOWERCASE]]]\n",
                     argv[0]);
        return 1;
    }
    const double scale = argc >= 5 ? std::strtod(argv[4], nullptr) : 1.0;
    const auto level =
        static_cast<std::uint32_t>(argc >= 7 ? std::strtoul(argv[5], nullptr, 10) : 1);
    const auto side =
        static_cast<std::uint32_t>(argc >= 7 ? std::strtoul(argv[6], nullptr, 10) : GRID_SIZE);
    const int isLowercase = argc == 8 && std::strcmp(argv[7], "1") == 0 ? 1 : 0;
    pinnedSeconds = static_cast<std::time_t>(std::strtoll(argv[2], nullptr, 10));
    static LetterGrid grid;
    static WordList words;
    static LetterTable letters;
    const int count = buildGameGrid("browserFrame", argv[1], grid, words, letters, level, side);
    if (count < 0) {
        return 1;
    }
    // One scripted frame: the game draws its first frame and then sees the close request.
    platform::useRecordingDevice({platform::ScriptedFrame{}});
    platform::setRecordingScale(scale);
    bool isWritten = false;
    platform::setFrameObserver([&](int frame) {
        if (frame == 0) {
            isWritten = writeFrame(argv[3], scale);
        }
    });
    GameOptions options;
    options.level = level;
    options.letters = &letters;
    options.isLowercase = isLowercase;
    startGame(grid, side, words, static_cast<std::uint32_t>(count), WINDOW_SIZE, options);
    if (!isWritten) {
        std::fprintf(stderr, "browserFrame: cannot write %s\n", argv[3]);
        return 1;
    }
    printGameGrid(grid, words, count, letters, side);
    return 0;
}
