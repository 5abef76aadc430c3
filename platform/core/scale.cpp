// The scale of the shown window: logical to device pixels and back, and the scale that fits.
#include "core/scale.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "core/text.h"

namespace platform {
namespace {

// Far beyond any frame, and small enough that the distance of two coordinates fits an int.
constexpr double MAX_DEVICE_COORDINATE = 1 << 29;

}  // namespace

int toDevice(double scale, int offset, std::int64_t logical) {
    if (scale == 1.0 && offset == 0 && logical >= INT_MIN && logical <= INT_MAX) {
        return static_cast<int>(logical);  // unscaled calls keep their exact coordinates
    }
    const double device = offset + std::floor(static_cast<double>(logical) * scale + 0.5);
    return static_cast<int>(std::clamp(device, -MAX_DEVICE_COORDINATE, MAX_DEVICE_COORDINATE));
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
    return std::max(1, static_cast<int>(std::floor(effectiveFontSize(fontSize) * scale + 1e-9)));
}

double fitScale(int width, int height, int areaWidth, int areaHeight) {
    if (width < 1 || height < 1) {
        return 1.0;
    }
    const double fit = std::min(static_cast<double>(areaWidth) / width,
                                static_cast<double>(areaHeight) / height);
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
    return Vector2{static_cast<float>((x - scaling.offsetX) / scaling.scale),
                   static_cast<float>((y - scaling.offsetY) / scaling.scale)};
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
