#pragma once

#include <span>

#include "platform/core/Color.h"
#include "platform/core/Geometry.h"
#include "platform/gfx/GraphicsContext.h"

// The few shapes the Christmas drawings are made of, in the colours and widths they are given.
namespace quill::ChristmasShapes {

inline double smoothstep(double v) { return v * v * (3 - 2 * v); }

inline Rgba withAlpha(const Rgba& c, double alpha) { return {c.red, c.green, c.blue, c.alpha * alpha}; }

inline void ellipse(const Rect& r, const Rgba& color, GraphicsContext& context) {
    context.setFillColor(color);
    context.fillEllipse(r);
}

// Corner radius 2, clamped to half of each side.
inline void rounded(const Rect& r, const Rgba& color, GraphicsContext& context) {
    context.setFillColor(color);
    context.fillRoundedRect(r, 2);
}

inline void polyline(std::span<const Point> points, const Rgba& color, double width, GraphicsContext& context) {
    context.setStrokeColor(color);
    context.setLineWidth(width);
    context.beginPath();
    context.addPolyline(points);
    context.strokePath();
}

inline void line(Point a, Point b, const Rgba& color, double width, GraphicsContext& context) {
    context.setStrokeColor(color);
    context.setLineWidth(width);
    context.strokeLine(a, b);
}

// The round caps and joins every stroke of these drawings has, unless it says otherwise.
inline void roundStrokes(GraphicsContext& context) {
    context.setLineCap(LineCap::round);
    context.setLineJoin(LineJoin::round);
}

}  // namespace quill::ChristmasShapes
