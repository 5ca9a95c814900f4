#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Geometry.h"

namespace quill {

// One rectangle of a window's input shape, in window coordinates (device pixels), as X takes it.
struct ShapeRect {
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    bool operator==(const ShapeRect&) const = default;
};

// The input shape of a window over `frame` that takes the mouse over `area` (both in one space of
// units) at `scale` device pixels per unit: every rectangle grown outward to whole
// pixels, so a thin wire keeps at least one pixel; empty ones and ones that are not finite are
// left out, and the rest is clamped to what X can address. An empty result takes nothing.
std::vector<ShapeRect> inputShapeRects(const Rect& frame, const std::vector<Rect>& area, double scale);

}  // namespace quill
