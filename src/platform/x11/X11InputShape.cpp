#include "platform/x11/X11InputShape.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace quill {

namespace {

// Whole pixels as X counts them; NaN and the infinities have none.
std::optional<std::int64_t> pixel(double v) {
    if (!std::isfinite(v)) return std::nullopt;
    return static_cast<std::int64_t>(std::clamp(v, -1e12, 1e12));
}

}  // namespace

std::vector<ShapeRect> inputShapeRects(const Rect& frame, const std::vector<Rect>& area, double scale) {
    std::vector<ShapeRect> out;
    for (const Rect& r : area) {
        // Rounded outward, an empty rectangle at a fractional place would still take a pixel.
        if (r.isEmpty()) continue;
        const auto x0 = pixel(std::floor((r.minX() - frame.minX()) * scale));
        const auto y0 = pixel(std::floor((r.minY() - frame.minY()) * scale));
        const auto x1 = pixel(std::ceil((r.maxX() - frame.minX()) * scale));
        const auto y1 = pixel(std::ceil((r.maxY() - frame.minY()) * scale));
        if (!x0 || !y0 || !x1 || !y1 || *x1 <= *x0 || *y1 <= *y0) continue;
        out.push_back(ShapeRect{static_cast<std::int16_t>(std::clamp<std::int64_t>(*x0, -32768, 32767)),
                                static_cast<std::int16_t>(std::clamp<std::int64_t>(*y0, -32768, 32767)),
                                static_cast<std::uint16_t>(std::min<std::int64_t>(*x1 - *x0, 65535)),
                                static_cast<std::uint16_t>(std::min<std::int64_t>(*y1 - *y0, 65535))});
    }
    return out;
}

}  // namespace quill
