// Reads and writes the draw logs kept in tests/ and the pictures of their frames.
#include "recordedDrawLog.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "testing/testInterface.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include "stb_image.h"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "stb_image_write.h"

namespace screenTest {
namespace {

constexpr int FRAMES_A_ROW = 8;
constexpr int GAP = 8;  // grey pixels around and between the frames
constexpr std::uint8_t GAP_GREY = 128;

// Without GLYPHGRID_SOURCE_DIR the path starts at the working directory, so the program must then
// run from the folder that holds tests/. `extension` brings its own dot.
std::string keptPath(const std::string& name, const char* extension) {
    const char* sourceDir = std::getenv("GLYPHGRID_SOURCE_DIR");
    return std::string(sourceDir != nullptr ? sourceDir : ".") + "/tests/" + name + extension;
}

// Only the exact value "1" turns recording on; unset, empty or "true" leaves the kept files
// untouched.
bool isRecording() {
    const char* record = std::getenv("GLYPHGRID_RECORD_DRAW_LOGS");
    return record != nullptr && std::strcmp(record, "1") == 0;
}

// The frames side by side, FRAMES_A_ROW a row, each in a cell as large as the largest.
FramePictures::Picture sheetOf(const std::vector<FramePictures::Picture>& frames) {
    // Starting at 1, with `count` at least 1 below, gives a valid picture even without frames: one
    // grey sheet of 8 + 1 * (1 + 8) = 17 pixels a side.
    int cellWidth = 1;
    int cellHeight = 1;
    for (const FramePictures::Picture& frame : frames) {
        cellWidth = std::max(cellWidth, frame.width);
        cellHeight = std::max(cellHeight, frame.height);
    }
    const int count = std::max<int>(1, static_cast<int>(frames.size()));
    const int columns = std::min(count, FRAMES_A_ROW);
    // Rounds up, so a part-filled last row gets its space: 9 frames give (9 + 7) / 8 = 2 rows.
    const int rows = (count + FRAMES_A_ROW - 1) / FRAMES_A_ROW;
    const int width = GAP + columns * (cellWidth + GAP);
    const int height = GAP + rows * (cellHeight + GAP);
    std::vector<std::uint8_t> sheet(static_cast<std::size_t>(width) * height * 3, GAP_GREY);
    for (std::size_t k = 0; k < frames.size(); ++k) {
        const FramePictures::Picture& frame = frames[k];
        const int left = GAP + static_cast<int>(k % FRAMES_A_ROW) * (cellWidth + GAP);
        const int top = GAP + static_cast<int>(k / FRAMES_A_ROW) * (cellHeight + GAP);
        // Copied line by line, because a line of the sheet is longer than one of the frame. A
        // frame smaller than its cell sits at the top left, and the rest of the cell stays grey.
        for (int y = 0; y < frame.height; ++y) {
            std::memcpy(&sheet[(static_cast<std::size_t>(top + y) * width + left) * 3],
                        &frame.rgb[static_cast<std::size_t>(y) * frame.width * 3],
                        static_cast<std::size_t>(frame.width) * 3);
        }
    }
    return {width, height, sheet};
}

}  // namespace

std::vector<std::string> currentDrawLog() {
    std::vector<std::string> log;
    for (const platform::DrawCall& call : platform::recordedDrawCalls()) {
        log.push_back(std::to_string(call.frame) + " " + platform::toString(call));
    }
    return log;
}

FramePictures::FramePictures() {
    // The observer holds `this`, so the object must stay where it is while observed: hence no
    // copies, and a destructor that takes the observer away.
    platform::setFrameObserver([this](int) {
        Picture picture;
        // The size is read anew for each frame, so frames may differ in size; sheetOf allows for
        // that.
        picture.width = platform::recordedWindow().width;
        picture.height = platform::recordedWindow().height;
        picture.rgb.reserve(static_cast<std::size_t>(picture.width) * picture.height * 3);
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                const Color pixel = platform::pixelAt(x, y);
                picture.rgb.insert(picture.rgb.end(), {pixel.r, pixel.g, pixel.b});
            }
        }
        frames_.push_back(std::move(picture));
    });
}

FramePictures::~FramePictures() { platform::setFrameObserver(nullptr); }

std::vector<std::string> keptDrawLog(const std::string& name, const std::vector<std::string>& log,
                                     const FramePictures& pictures) {
    // Recording does not return early: the log is read back from the new file below, so the
    // caller's comparison runs on what was really written.
    if (isRecording()) {
        std::ofstream file(keptPath(name, ".txt"), std::ios::binary | std::ios::trunc);
        for (const std::string& line : log) {
            file << line << '\n';
        }
        // Flushing brings out buffered write errors here; a file that failed to open is caught by
        // the same test.
        if (!file.flush()) {
            throw std::runtime_error("could not write " + keptPath(name, ".txt"));
        }
        const FramePictures::Picture sheet = sheetOf(pictures.frames());
        if (stbi_write_png(keptPath(name, ".png").c_str(), sheet.width, sheet.height, 3,
                           sheet.rgb.data(), sheet.width * 3) == 0) {
            throw std::runtime_error("could not write " + keptPath(name, ".png"));
        }
        std::printf("recorded %s (%zu calls) and %s (%zu frames)\n", keptPath(name, ".txt").c_str(),
                    log.size(), keptPath(name, ".png").c_str(), pictures.frames().size());
    }
    // A file that cannot be opened gives an empty log rather than an error.
    std::ifstream file(keptPath(name, ".txt"));
    std::vector<std::string> kept;
    for (std::string line; std::getline(file, line);) {
        kept.push_back(line);
    }
    return kept;
}

bool isKeptPictureOf(const std::string& name, const FramePictures& pictures) {
    int width = 0;
    int height = 0;
    int channels = 0;
    // The last argument asks for 3 channels whatever the file holds, to match the sheet's RGB
    // bytes.
    std::uint8_t* kept = stbi_load(keptPath(name, ".png").c_str(), &width, &height, &channels, 3);
    if (kept == nullptr) {
        return false;
    }
    const FramePictures::Picture sheet = sheetOf(pictures.frames());
    // The sizes are compared first: memcmp reads as many bytes as the sheet has, which `kept` is
    // only sure to hold when both sides agree.
    const bool isSame = width == sheet.width && height == sheet.height &&
                        std::memcmp(kept, sheet.rgb.data(), sheet.rgb.size()) == 0;
    stbi_image_free(kept);
    return isSame;
}

}  // namespace screenTest
