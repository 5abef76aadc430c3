// The scale of the shown window: logical to device pixels and back, and the scale that fits.
#pragma once

#include <cstdint>
#include <optional>

#include "core/draw.h"
#include "raylib.h"

namespace platform {

constexpr double MIN_CHOSEN_SCALE = 0.25;  // the range a player may ask for
constexpr double MAX_CHOSEN_SCALE = 8.0;
constexpr double MIN_FIT_SCALE = 1.0 / 32.0;  // a window shrunk further still shows something

// Where the logical window lies in the device's window: device = offset + logical * scale.
struct Scaling {
    double scale = 1.0;
    int offsetX = 0;
    int offsetY = 0;
    ClipRect picture;  // the device pixels of the logical window
};

// The device coordinate of logical coordinate `logical` on an axis whose picture starts at
// `offset`: offset + round(logical * scale), halves rounded up, held to +-2^29 (unscaled, the
// coordinate itself). Edges map one by one, so areas that meet in logical pixels meet in
// device pixels.
int toDevice(double scale, int offset, std::int64_t logical);

// The width in device pixels of outlines and lines: max(1, round(scale)).
int strokeWidth(double scale);

// The device pixels that a line or an outline side on logical row or column `logical` takes
// on an axis whose picture starts at `offset`: those the logical pixel covers, from
// toDevice(logical) to toDevice(logical + 1), and at least strokeWidth. So lines drawn on
// neighbouring logical rows meet without a gap at every scale.
int penSpan(double scale, int offset, std::int64_t logical);

// The size text of logical size `fontSize` is rasterised at: size * scale rounded down, with
// the logical size held to MIN_FONT_SIZE..MAX_FONT_SIZE first; at least 1. Never larger than
// the scaled size, so a line of text stays inside the device rows of its logical line.
int scaledFontSize(int fontSize, double scale);

// The distance in device pixels from one line of a text of logical size `fontSize` to the
// next: (size + LINE_GAP) * scale, the size held to the range first.
double scaledLineStep(int fontSize, double scale);

// The device rows `lineCount` lines of text of logical size `fontSize` take at most:
// lineCount * (size + LINE_GAP) * scale rounded up.
std::int64_t scaledTextHeight(int fontSize, int lineCount, double scale);

// The largest scale at which a logical width x height window fits `areaWidth` x `areaHeight`
// device pixels, held to MIN_FIT_SCALE..MAX_CHOSEN_SCALE.
// Every rounding of these functions is done in integers (core/exact.h), exactly as IEEE
// doubles round, so a window scales to the same pixels on every machine.
double fitScale(int width, int height, int areaWidth, int areaHeight);

// The logical width x height window at `scale`, centred in a device window of
// deviceWidth x deviceHeight (offsets rounded down, and 0 where the picture is larger).
Scaling centredScaling(int width, int height, double scale, int deviceWidth, int deviceHeight);

// The logical position of device position (x, y): (device - offset) / scale.
Vector2 toLogical(const Scaling& scaling, float x, float y);

// A scale asked for as text (GLYPHGRID_SCALE): a decimal number from MIN_CHOSEN_SCALE to
// MAX_CHOSEN_SCALE with nothing after it; nothing for any other text or none.
std::optional<double> parseScale(const char* text);

}  // namespace platform
