#include "decorations/art/DecorationArtwork.h"

#include <algorithm>
#include <array>

#include "platform/gfx/GraphicsContext.h"

namespace quill::DecorationArtwork {

namespace {

constexpr Rgba white(double alpha) { return {1, 1, 1, alpha}; }
constexpr Rgba black(double alpha) { return {0, 0, 0, alpha}; }

double cornerRadius(const Rect& rect) { return std::min(rect.height() / 4, 3.0); }

}  // namespace

const Gradient& surfaceShade() {
    static const Gradient gradient{{0, white(0.22)}, {0.42, white(0)}, {1, black(0.2)}};
    return gradient;
}

const Gradient& roundHighlight() {
    static const Gradient gradient{{0, white(0.45)}, {0.6, white(0)}, {1, black(0.22)}};
    return gradient;
}

void fillRounded(const Rect& rect, const Rgba& color, GraphicsContext& context) {
    GraphicsContext::StateGuard guard(context);
    context.setFillColor(color);
    context.fillRoundedRect(rect, cornerRadius(rect));
}

void fillShadedRounded(const Rect& rect, const Rgba& color, GraphicsContext& context) {
    fillRounded(rect, color, context);
    if (rect.width() >= 8 && rect.height() >= 8) {
        GraphicsContext::StateGuard guard(context);
        context.addRoundedRect(rect, cornerRadius(rect));
        context.clipToPath();
        const Rect r = rect.standardized();
        context.drawLinearGradient(surfaceShade(), {r.minX(), r.minY()}, {r.maxX(), r.maxY()}, GradientExtension::none);
    }
}

void fillHighlightedEllipse(const Rect& rect, const Rgba& color, GraphicsContext& context) {
    GraphicsContext::StateGuard guard(context);
    context.setFillColor(color);
    context.fillEllipse(rect);
    const Rect r = rect.standardized();
    const double x = r.minX();
    const double y = r.minY();
    const double w = r.width();
    const double h = r.height();
    if (w > 12 && h > 12 && color.alpha > 0.7) {
        context.addEllipse(r);
        context.clipToPath();
        context.drawRadialGradient(roundHighlight(), {x + 0.28 * w, y + 0.23 * h}, 0, {x + 0.42 * w, y + 0.42 * h},
                                   0.67 * std::max(w, h), GradientExtension::drawsAfterEnd);
    }
}

void drawHat(SnowmanStyle::Hat hat, Point at, double radius, GraphicsContext& context) {
    const double r = radius;
    GraphicsContext::StateGuard guard(context);
    context.translate(at.x, at.y);
    switch (hat) {
        case SnowmanStyle::Hat::santa: {
            const std::array<Point, 4> cone{Point{-r, 0}, Point{-0.3 * r, -1.35 * r}, Point{1.05 * r, -0.6 * r},
                                            Point{0.82 * r, 0}};
            context.setFillColor(red);
            context.addPolygon(cone);
            context.fillPath();
            fillHighlightedEllipse({0.73 * r, -0.87 * r, 0.48 * r, 0.48 * r}, cream, context);
            fillShadedRounded({-r, -0.18 * r, 1.95 * r, 0.35 * r}, cream, context);
            break;
        }
        case SnowmanStyle::Hat::beanie:
            fillHighlightedEllipse({-0.9 * r, -1.05 * r, 1.8 * r, 1.3 * r}, green, context);
            fillShadedRounded({-r, -0.19 * r, 2 * r, 0.4 * r}, pine, context);
            fillHighlightedEllipse({-0.22 * r, -1.28 * r, 0.44 * r, 0.44 * r}, cream, context);
            break;
        case SnowmanStyle::Hat::topHat:
            fillShadedRounded({-0.72 * r, -1.3 * r, 1.44 * r, 1.35 * r}, ink, context);
            fillShadedRounded({-0.72 * r, -0.25 * r, 1.44 * r, 0.21 * r}, red, context);
            fillShadedRounded({-1.12 * r, -0.04 * r, 2.24 * r, 0.24 * r}, ink, context);
            break;
    }
}

}  // namespace quill::DecorationArtwork
