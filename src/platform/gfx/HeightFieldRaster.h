#pragma once

#include <optional>
#include <span>

#include "platform/core/Geometry.h"
#include "platform/gfx/Gradient.h"
#include "platform/gfx/PixelRaster.h"

namespace quill::PixelRaster {

// The region between a smooth curve and a horizontal baseline, over the curve's extent. The curve
// starts at the first outline point, bends toward each point in turn through the midpoints of
// successive points (one quadratic segment per point, the point its control) and ends with a
// line to the last point. The points must go left to right (x never decreasing), so the curve has
// one y for each x.
struct HeightField {
    std::span<const Point> outline;
    double baseline = 0;
};

// Where a shape may paint: inside `rect` and `extra` (when given), outside every hole. Edges may
// fall between pixels; a pixel they cross is painted in proportion to the area left to it. Holes
// that are not finite cut nothing.
struct ClipArea {
    Rect rect;
    std::span<const Rect> holes;
    std::optional<Rect> extra;
};

// A gradient along y, the stops sorted by location (as Gradient::stops() gives them): location 0
// at `startY`, 1 at `endY`, the end colours beyond. Components and alpha are interpolated
// separately, unpremultiplied.
struct VerticalGradient {
    std::span<const GradientStop> stops;
    double startY = 0;
    double endY = 0;
};

// Paints the height field (user space, before the surface's translation) with the gradient,
// blended over what is there, inside the clip area and the surface's writable pixels. A pixel's
// value depends only on where it is, never on the writable part, so redrawing part of a picture
// gives the same pixels as drawing all of it. Anything not finite draws nothing.
void fillHeightField(const PixelSurface& surface, const HeightField& field, const ClipArea& clip,
                     const VerticalGradient& gradient);

}  // namespace quill::PixelRaster
