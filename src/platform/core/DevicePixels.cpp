/*
 * Rounds a rectangle's scaled edges outward as doubles, then clamps them before the cast to int,
 * where an oversized value would be undefined.
 */
#include "platform/core/DevicePixels.h"

#include <cmath>

namespace quill {

namespace {

constexpr long long limit = 1'000'000;

}  // namespace

PixelRect pixelsCovering(const Rect& r, double divisor) {
    if (!(std::isfinite(divisor) && divisor > 0) || r.isEmpty()) return {};
    const double x0 = std::floor(r.minX() / divisor);
    const double y0 = std::floor(r.minY() / divisor);
    const double x1 = std::ceil(r.maxX() / divisor);
    const double y1 = std::ceil(r.maxY() / divisor);
    if (std::isnan(x0) || std::isnan(y0) || std::isnan(x1) || std::isnan(y1)) return {};
    const auto edge = [](double v) { return static_cast<int>(clampToInteger(v, -limit, limit)); };
    PixelRect out{edge(x0), edge(y0), 0, 0};
    // Sizes come from clamped edges, so x from 2,000,000 to 3,000,000 at divisor 1 gives width 0
    // and an empty result.
    out.width = edge(x1) - out.x;
    out.height = edge(y1) - out.y;
    if (out.isEmpty()) return {};
    return out;
}

}  // namespace quill
