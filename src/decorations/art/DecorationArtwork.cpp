/*
 * Paints placed decorations, light strings and snowman hats, choosing between sprite cells, kept
 * pictures and direct vector drawing. The main draw moves to the item's anchor and tries the
 * sheet's cell, then the picture cache, then the shapes; light strings skip the sheet and go
 * through the cache wire by wire and bulb by bulb. The cache fills its entries by calling
 * drawWire, drawBulb and drawTreeTrimmings back, so those must draw directly and not consult it.
 * The selection frame comes last, outside the item's scaling.
 */
#include "decorations/art/DecorationArtwork.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "decorations/ChristmasLightLayout.h"
#include "decorations/art/DecorationPictureCache.h"
#include "decorations/art/DecorationSprites.h"
#include "platform/gfx/GraphicsContext.h"

namespace quill::DecorationArtwork {

namespace {

constexpr Rgba white(double alpha) { return {1, 1, 1, alpha}; }
constexpr Rgba black(double alpha) { return {0, 0, 0, alpha}; }

// A 10 pt high rectangle gets a radius of 2.5; from 12 pt up the radius stays at 3.
double cornerRadius(const Rect& rect) { return std::min(rect.height() / 4, 3.0); }

// One cache, built on first use and kept across draws, so equal items share their pictures and one
// byte budget.
DecorationPictureCache& pictures() {
    static DecorationPictureCache cache;
    return cache;
}

// Expects the context already moved to the anchor and scaled by draw, because the cache reads the
// scale from the context's transform here.
void lightString(const DecorationItem& item, double time, bool animated, GraphicsContext& context) {
    const int n = ChristmasLightLayout::bulbCount(item.span);
    // The cache declines a rotated or unevenly scaled context and a picture over its size limit;
    // the same wire is then stroked directly. It goes first so that the bulbs lie over it.
    if (!pictures().drawWire(item.span, item.sag, context)) drawWire(item.span, item.sag, context);

    const bool twinkling = animated && item.twinkles;
    for (int i = 0; i < n; ++i) {
        // Dividing by n + 1 leaves both ends bare: three bulbs sit at 1/4, 1/2 and 3/4 of the
        // wire.
        const Point p = ChristmasLightLayout::point(static_cast<double>(i + 1) / (n + 1), item.span, item.sag);
        // Bulbs the same distance from either end share colour and phase, so the string twinkles
        // symmetrically.
        const int k = std::min(i, n - 1 - i);
        const int colorIndex = ChristmasLightLayout::paletteIndex(i, n);
        // The glow swings between 0.44 and 1, each bulb one radian away from its neighbour in the
        // same half. A string that doesn't twinkle stays at full strength.
        const double glow = twinkling ? 0.72 + 0.28 * std::sin(k + 1.6 * time) : 1;
        // Restored for each bulb, since otherwise the moves would add up along the string.
        GraphicsContext::StateGuard guard(context);
        context.translate(p.x, p.y);
        if (!pictures().drawBulb(colorIndex, glow, context)) drawBulb(colorIndex, glow, context);
    }
}

}  // namespace

// Goes over a tree already drawn in the same local coordinates, whether that was a sprite cell or
// drawTreeBody, so the item's flags work with both.
void drawTreeTrimmings(const DecorationItem& item, GraphicsContext& context) {
    if (item.treeLights) {
        for (int k = 0; k < 12; ++k) {
            const int r = k / 4;
            const int c = k % 4;
            context.setFillColor(k % 2 == 0 ? gold : cream);
            // Three rows of four, widening downward: the spacing is 9, 14 and 19, so the top row
            // is centred on -13.5 to 13.5 and the bottom one on -28.5 to 28.5. The sine depends on
            // k alone and staggers the heights by up to 4 without moving them over time.
            context.fillEllipse({(c - 1.5) * (5 * r + 9) - 1.8, 22.0 * r - 72 + 4 * std::sin(2.0 * k), 3.6, 3.6});
        }
    }
    if (item.treeBaubles) {
        // The colour is held by reference, which works because the palette constants outlive the
        // loop.
        struct Bauble {
            Point at;
            const Rgba& color;
        };
        for (const Bauble& b :
             {Bauble{{-13, -39}, red}, Bauble{{12, -60}, gold}, Bauble{{18, -20}, red}, Bauble{{-8, -73}, red}}) {
            context.setFillColor(b.color);
            context.fillEllipse({b.at.x - 3, b.at.y, 6, 7});
            context.setFillColor(cream);
            context.fillEllipse({b.at.x - 1.5, b.at.y + 1, 1.6, 2});
        }
    }
    if (item.treeStar) star({0, -100}, 9, context);
}

namespace {

// The sheet's picture stretched over the kind's box.
void drawCell(const QImage& image, DecorationKind kind, GraphicsContext& context) {
    context.drawImage(image, artworkBox(kind));
}

// Flakes follow looping paths set by globeTime. At the extremes of both axes, 17 across and 15
// down, a flake would lie outside the glass, so the clip is needed, and the guard lifts it again.
void globeSwirl(double globeTime, GraphicsContext& context) {
    GraphicsContext::StateGuard guard(context);
    context.addEllipse({-20, -56, 40, 37});
    context.clipToPath();
    context.setFillColor(cream);
    for (int k = 0; k < 18; ++k) {
        const double a = 2.4 * k + 2.5 * globeTime;
        context.fillEllipse({17 * std::sin(a), 15 * std::cos(1.2 * a) - 38, 1.7, 1.7});
    }
}

// The alpha flickers between 0.05 and 0.15. The gold itself is opaque, so the highlight is drawn
// too, equally faint.
void candleGlow(double time, GraphicsContext& context) {
    GraphicsContext::StateGuard guard(context);
    context.setAlpha(0.1 + 0.05 * std::sin(4.6 * time));
    fillHighlightedEllipse({-10, -66, 20, 24}, gold, context);
}

// Works in the caller's coordinates, not the item's, so line and dots keep their size at any item
// scale. It changes colours and line width and relies on the caller's guard.
void selection(const DecorationItem& item, Point at, GraphicsContext& context) {
    const Rect r = bounds(item, at).insetBy(-selectionOutset, -selectionOutset);
    context.setStrokeColor(selectionBlue);
    context.setLineWidth(1.5);
    context.addRect(r);
    context.strokePath();
    context.setFillColor(cream);
    const auto dot = [&](double x, double y) {
        context.fillEllipse({x - selectionDot / 2, y - selectionDot / 2, selectionDot, selectionDot});
    };
    dot(r.minX(), r.minY());
    dot(r.maxX(), r.minY());
    dot(r.minX(), r.maxY());
    dot(r.maxX(), r.maxY());
    // The scale is applied by hand because the context is unscaled here: a span of 200 at scale
    // 1.5 puts the dots 150 to either side.
    if (item.kind == DecorationKind::lights) {
        // The wire's ends, where a light string is stretched.
        const double half = item.span * item.scale * item.presentationScale / 2;
        dot(at.x - half, at.y);
        dot(at.x + half, at.y);
    }
}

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
    // The shade has its own alpha and goes over the flat fill, so smaller pieces simply keep their
    // plain colour.
    if (rect.width() >= 8 && rect.height() >= 8) {
        // The rectangle lies wholly between the ends of its diagonal shade, so filling it with the
        // shade paints what clipping to it would, far cheaper.
        const Rect r = rect.standardized();
        context.addRoundedRect(r, cornerRadius(r));
        context.fillPathWithLinearGradient(surfaceShade(), {r.minX(), r.minY()}, {r.maxX(), r.maxY()});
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
    // The test looks at the colour's own alpha, not the context's, so a faint halo still gets its
    // highlight while a translucent colour such as ice stays flat.
    if (w > 12 && h > 12 && color.alpha > 0.7) {
        // The highlight starts at a point inside its end circle and extends past the end, so it
        // covers the whole plane: filling the ellipse with it paints what clipping would.
        context.addEllipse(r);
        // The centres lie 0.14 w and 0.19 h apart, at most about 0.24 of the longer side, well
        // within the 0.67 radius. Keep that margin when changing the factors, or the gradient may
        // no longer cover the ellipse.
        context.fillPathWithRadialGradient(roundHighlight(), {x + 0.28 * w, y + 0.23 * h}, 0,
                                           {x + 0.42 * w, y + 0.42 * h}, 0.67 * std::max(w, h));
    }
}

// The wire is drawn through this many points.
constexpr std::size_t wirePoints = 41;
// Shared by the stroke and wireBounds, so the box grows with the line.
constexpr double wireWidth = 1.7;

// Samples run from 0 to 1 inclusive, giving 40 straight pieces; round joins soften the corners
// between them.
void drawWire(double span, double sag, GraphicsContext& context) {
    std::array<Point, wirePoints> wire;
    for (std::size_t i = 0; i < wire.size(); ++i)
        wire[i] = ChristmasLightLayout::point(static_cast<double>(i) / (wirePoints - 1), span, sag);
    GraphicsContext::StateGuard guard(context);
    context.setStrokeColor(green);
    context.setLineWidth(wireWidth);
    context.setLineCap(LineCap::round);
    context.setLineJoin(LineJoin::round);
    context.addPolyline(wire);
    context.strokePath();
}

// Samples the same points as drawWire, so the box fits what is stroked; the cache sizes its image
// by it. Starting both limits at 0 keeps the anchor's height inside, and a negative span or sag
// still gives a proper box. A span of 200 reaches from -100.85 to 100.85.
Rect wireBounds(double span, double sag) {
    double minY = 0;
    double maxY = 0;
    for (std::size_t i = 0; i < wirePoints; ++i) {
        const double y = ChristmasLightLayout::point(static_cast<double>(i) / (wirePoints - 1), span, sag).y;
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    const double half = std::abs(span) / 2;
    return Rect{-half, minY, 2 * half, maxY - minY}.insetBy(-wireWidth / 2, -wireWidth / 2);
}

// An index outside the palette draws nothing.
void drawBulb(int color, double glow, GraphicsContext& context) {
    if (color < 0 || color >= static_cast<int>(ChristmasLightLayout::colors.size())) return;
    const Rgba& c = ChristmasLightLayout::colors[static_cast<std::size_t>(color)];
    GraphicsContext::StateGuard guard(context);
    // The halo lies under the bulb at about a seventh of its strength: a glow of 0.5 gives 0.07.
    // It fills bulbBounds, which also sizes the kept picture, so socket and bulb must stay inside
    // that box.
    context.setAlpha(0.14 * glow);
    fillHighlightedEllipse(bulbBounds, c, context);
    context.setAlpha(glow);
    context.setStrokeColor(green);
    context.setLineWidth(2);
    context.setLineCap(LineCap::round);
    context.strokeLine({0, 0}, {0, 4});
    context.setFillColor(c);
    // Starts at 3, above the socket's end at 4, so the two overlap without a gap.
    context.fillEllipse({-3, 3, 6, 9});
    context.setFillColor(cream);
    context.fillEllipse({-1.3, 4, 1.5, 3});
}

void draw(const DecorationItem& item, Point at, double time, double wind, bool animated, double globeTime,
          bool selected, GraphicsContext& context) {
    draw(item, at, time, wind, animated, globeTime, selected, DecorationSprites::shared(), context);
}

void draw(const DecorationItem& item, Point at, double time, double wind, bool animated, double globeTime,
          bool selected, const DecorationSprites::Table& sprites, GraphicsContext& context) {
    const double s = item.scale * item.presentationScale;
    {
        // Closed before the selection is drawn, which needs the caller's coordinates back.
        GraphicsContext::StateGuard guard(context);
        context.translate(at.x, at.y);
        const DecorationKind kind = item.kind;
        if (kind == DecorationKind::lights) {
            context.scale(s, s);
            lightString(item, time, animated, context);
        } else {
            const double sway = swayAngle(item, time, wind, animated);
            const QImage* cell = sprites.find(kind);
            const bool shaken = kind == DecorationKind::snowGlobe && animated && globeTime > 0;
            // Asked before scaling and turning, since the cache accepts just an upright context
            // and takes scale and angle as arguments. A kept picture can only turn as a whole, so
            // rocking is added to the sway. A shaken globe is drawn afresh instead.
            if (cell == nullptr && !shaken && pictures().draw(item, s, sway + rocking(kind, time, animated), context)) {
                // The kept still picture; what moves by itself goes over it.
                context.scale(s, s);
                context.rotate(sway);
                drawShapeMotion(kind, time, animated, context);
            } else {
                context.scale(s, s);
                context.rotate(sway);
                if (kind == DecorationKind::tree) {
                    if (cell) {
                        drawCell(*cell, kind, context);
                    } else {
                        drawTreeBody(context);
                    }
                    // Applied over cell and vector body alike; on the cached path the trimmings
                    // are already part of the picture.
                    drawTreeTrimmings(item, context);
                } else if (cell) {
                    drawCell(*cell, kind, context);
                    // A cell is a still image, so the swirl and the candle's glow are laid over
                    // it.
                    if (kind == DecorationKind::snowGlobe && animated && globeTime > 0) globeSwirl(globeTime, context);
                    if (kind == DecorationKind::candle && animated) candleGlow(time, context);
                } else {
                    drawShape(kind, time, animated, globeTime, context);
                }
            }
        }
    }
    if (selected) {
        GraphicsContext::StateGuard guard(context);
        selection(item, at, context);
    }
}

// All measures are multiples of the radius, with the base at y 0 and the hat rising to negative y.
// Small parts lose their shading on small heads: the santa bobble, 0.48 r wide, gets a highlight
// only above a radius of 25.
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
            // Drawn after the cone to cover its lower edge, reaching past it on the right from
            // 0.82 r to 0.95 r.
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
            // The brim comes last, hiding the crown's foot, and begins at -0.04 r, exactly where
            // the red band ends.
            fillShadedRounded({-1.12 * r, -0.04 * r, 2.24 * r, 0.24 * r}, ink, context);
            break;
    }
}

}  // namespace quill::DecorationArtwork
