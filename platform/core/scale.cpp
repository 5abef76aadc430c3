// The scale of the shown window: logical to device pixels and back, and the scale that fits.
#include "core/scale.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "core/exact.h"
#include "core/text.h"

namespace platform {
namespace {

// Far beyond any frame, and small enough that the distance of two coordinates fits an int.
constexpr std::int64_t MAX_DEVICE_COORDINATE = 1 << 29;

}  // namespace

int toDevice(double scale, int offset, std::int64_t logical) {
    if (scale == 1.0 && offset == 0 && logical >= INT_MIN && logical <= INT_MAX) {
        return static_cast<int>(logical);  // unscaled calls keep their exact coordinates
    }
    // floor(logical * scale + 0.5) with each step rounded to a double, as SSE2 rounds it.
    const std::int64_t rounded =
        exact::floorOf(exact::sum(exact::product(logical, scale), exact::dyadicOf(0.5)));
    return static_cast<int>(
        std::clamp(offset + rounded, -MAX_DEVICE_COORDINATE, MAX_DEVICE_COORDINATE));
}

int strokeWidth(double scale) {
    return std::max(1, static_cast<int>(std::lround(scale)));
}

int penSpan(double scale, int offset, std::int64_t logical) {
    const int covered = toDevice(scale, offset, logical + 1) - toDevice(scale, offset, logical);
    return std::max(strokeWidth(scale), covered);
}

int scaledFontSize(int fontSize, double scale) {
    // NOTE: a size rounded up would be a row taller than the device rows of its logical line
    // at some positions, and its baseline a row lower at all. The small allowance keeps
    // products such as 20 * 0.7, a hair below 14 in binary, at the size they name.
    const exact::Dyadic size = exact::product(effectiveFontSize(fontSize), scale);
    const std::int64_t rounded = exact::floorOf(exact::sum(size, exact::dyadicOf(1e-9)));
    return static_cast<int>(std::clamp<std::int64_t>(rounded, 1, INT_MAX));
}

double scaledLineStep(int fontSize, double scale) {
    return exact::doubleOf(exact::product(effectiveFontSize(fontSize) + LINE_GAP, scale));
}

std::int64_t scaledTextHeight(int fontSize, int lineCount, double scale) {
    return exact::ceilOf(exact::product(
        std::int64_t{lineCount} * (effectiveFontSize(fontSize) + LINE_GAP), scale));
}

double fitScale(int width, int height, int areaWidth, int areaHeight) {
    if (width < 1 || height < 1) {
        return 1.0;
    }
    const double fit = std::min(exact::doubleOf(exact::quotient(areaWidth, width)),
                                exact::doubleOf(exact::quotient(areaHeight, height)));
    return std::clamp(fit, MIN_FIT_SCALE, MAX_CHOSEN_SCALE);
}

Scaling centredScaling(int width, int height, double scale, int deviceWidth, int deviceHeight) {
    const int pictureWidth = toDevice(scale, 0, width);
    const int pictureHeight = toDevice(scale, 0, height);
    const int offsetX = std::max(0, (deviceWidth - pictureWidth) / 2);
    const int offsetY = std::max(0, (deviceHeight - pictureHeight) / 2);
    return Scaling{scale, offsetX, offsetY,
                   ClipRect{offsetX, offsetY, offsetX + pictureWidth, offsetY + pictureHeight}};
}

Vector2 toLogical(const Scaling& scaling, float x, float y) {
    if (scaling.scale == 1.0 && scaling.offsetX == 0 && scaling.offsetY == 0) {
        return Vector2{x, y};  // exactly as given, also for fractional positions
    }
    // (float difference) / scale in double, then rounded to float, as SSE2 computes it.
    const auto logical = [&](float device, int offset) {
        const float moved = exact::floatDifference(device, static_cast<float>(offset));
        return exact::floatOf(exact::quotient(moved, scaling.scale));
    };
    return Vector2{logical(x, scaling.offsetX), logical(y, scaling.offsetY)};
}

std::optional<double> parseScale(const char* text) {
    if (text == nullptr || *text == '\0') {
        return std::nullopt;
    }
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text, &end);
    if (errno != 0 || end == text || *end != '\0' || !std::isfinite(value) ||
        value < MIN_CHOSEN_SCALE || value > MAX_CHOSEN_SCALE) {
        return std::nullopt;
    }
    return value;
}

}  // namespace platform
