// Draw logs kept in tests/ as the recording device recorded a game, each with a picture of its
// frames beside it: read back to compare with what the screen draws now, or written anew from
// this build by tools/recordDrawLogs.sh, so that a reviewer of a drawing change looks at the
// picture's change rather than at the log's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace screenTest {

// The draw calls recorded since useRecordingDevice, one a line: the frame's number, then the
// call as platform::toString writes it.
std::vector<std::string> currentDrawLog();

// While it lives, keeps the pixels of each frame the recording device finishes (through the
// frame observer, which it removes again).
class FramePictures {
public:
    FramePictures();
    ~FramePictures();
    FramePictures(const FramePictures&) = delete;
    FramePictures& operator=(const FramePictures&) = delete;

    struct Picture {
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> rgb;  // row by row
    };
    const std::vector<Picture>& frames() const { return frames_; }

private:
    std::vector<Picture> frames_;
};

// The draw log kept in tests/NAME.txt. With GLYPHGRID_RECORD_DRAW_LOGS=1 in the environment it
// first writes `log` there, and `pictures` to tests/NAME.png: the frames in order, eight a row,
// on grey.
std::vector<std::string> keptDrawLog(const std::string& name, const std::vector<std::string>& log,
                                     const FramePictures& pictures);

// Whether tests/NAME.png shows the frames of `pictures` as keptDrawLog writes them, so that
// the picture a reviewer sees is the log's.
bool isKeptPictureOf(const std::string& name, const FramePictures& pictures);

}  // namespace screenTest
