/*
 * Turns rectangles given in the frame's units into the 16-bit pixel rectangles of a window's input
 * shape, moving each to the frame's origin before scaling.
 */
#include "platform/x11/X11InputShape.h"

#include <algorithm>
#include <cmath>

#include "platform/core/DevicePixels.h"

namespace quill {

std::vector<ShapeRect> inputShapeRects(const Rect& frame, const std::vector<Rect>& area, double scale) {
    std::vector<ShapeRect> out;
    // Written as a negation so that NaN fails too; infinity passes the first test and needs the
    // second.
    if (!(scale > 0) || !std::isfinite(scale)) return out;
    for (const Rect& r : area) {
        // Rounded outward, an empty rectangle at a fractional place would still take a pixel.
        if (r.isEmpty() || !r.isFinite()) continue;
        // At scale 2, a span from 10.25 to 10.75 units past the frame's left edge is 20.5 to 21.5
        // pixels and becomes x 20, width 2.
        const PixelRect p =
            pixelsCovering(Rect(r.minX() - frame.minX(), r.minY() - frame.minY(), r.width(), r.height()), 1 / scale);
        if (p.isEmpty()) continue;
        out.push_back(ShapeRect{static_cast<std::int16_t>(std::clamp(p.x, -32768, 32767)),
                                static_cast<std::int16_t>(std::clamp(p.y, -32768, 32767)),
                                static_cast<std::uint16_t>(std::min(p.width, 65535)),
                                static_cast<std::uint16_t>(std::min(p.height, 65535))});
    }
    return out;
}

}  // namespace quill
