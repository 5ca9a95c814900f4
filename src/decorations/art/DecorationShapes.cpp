/*
 * Draws the decorations as vector pictures from fixed coordinates, with y downward so that
 * everything above the anchor is negative. drawShape gives the whole picture: it turns the context
 * by rocking, paints drawStillShape and lays drawShapeMotion over it. A snow globe takes its own
 * way through, because its flakes lie between the tree and the glint on the glass. The small
 * helpers leave their colours, line styles and alpha set on the context, so the drawing functions
 * outside the unnamed namespace each hold a state guard that keeps this from their callers.
 */
#include "decorations/art/DecorationShapes.h"

#include <array>
#include <cmath>
#include <numbers>
#include <span>

#include "decorations/art/DecorationArtwork.h"
#include "platform/gfx/GraphicsContext.h"

namespace quill::DecorationArtwork {

namespace {

void fillPolygon(std::span<const Point> points, const Rgba& color, GraphicsContext& context) {
    context.setFillColor(color);
    context.addPolygon(points);
    context.fillPath();
}

void fillEllipse(const Rect& rect, const Rgba& color, GraphicsContext& context) {
    context.setFillColor(color);
    context.fillEllipse(rect);
}

// Lines and polylines of the pictures have round ends and corners.
void roundStroke(const Rgba& color, double width, GraphicsContext& context) {
    context.setStrokeColor(color);
    context.setLineWidth(width);
    context.setLineCap(LineCap::round);
    context.setLineJoin(LineJoin::round);
}

// Sets colour and line style before the path is built, as callers pass a different width for
// nearly every line. The round ends reach half the width beyond the end points, which the
// coordinates of the pictures must allow for.
void strokePolyline(std::span<const Point> points, const Rgba& color, double width, GraphicsContext& context) {
    roundStroke(color, width, context);
    context.addPolyline(points);
    context.strokePath();
}

void strokeLine(Point from, Point to, const Rgba& color, double width, GraphicsContext& context) {
    roundStroke(color, width, context);
    context.strokeLine(from, to);
}

void strokeEllipse(const Rect& rect, const Rgba& color, double width, GraphicsContext& context) {
    roundStroke(color, width, context);
    context.addEllipse(rect);
    context.strokePath();
}

// The shapes below draw in a state of their own, so colours and line styles need no resetting.
void candleBody(GraphicsContext& context) {
    fillRounded({-13, -4, 26, 5}, gold, context);
    fillShadedRounded({-6, -39, 12, 36}, red, context);
    strokeLine({-3, -34}, {-3, -9}, {1, 0.45, 0.43, 1}, 2, context);
    // The halo spans y -65 to -35, around the flame's -57 to -41. It belongs to the still part, so
    // it stays put while the flame flickers over it.
    context.setAlpha(0.13);
    fillHighlightedEllipse({-14, -65, 28, 30}, gold, context);
    context.setAlpha(1);
}

// Only the tip moves, at most 1.3 to either side; the other three corners stay fixed on the
// candle. Without animation the tip stands at x 0, so the flame is still drawn, but upright.
void candleFlame(double time, bool animated, GraphicsContext& context) {
    const double tip = animated ? 1.3 * std::sin(5.7 * time) : 0;
    const std::array<Point, 4> flame{Point{tip, -57}, Point{-5, -47}, Point{0, -41}, Point{5, -47}};
    fillPolygon(flame, gold, context);
    fillEllipse({-2, -49, 4, 7}, cream, context);
}

void bauble(const Rgba& color, GraphicsContext& context) {
    strokeLine({0, -55}, {0, -34}, gold, 1, context);
    fillRounded({-4, -35, 8, 5}, gold, context);
    fillHighlightedEllipse({-17, -31, 34, 32}, color, context);
    // Half alpha is for the shine alone: it must be back at 1 before the band, or the band would
    // come out half clear too.
    context.setAlpha(0.5);
    fillEllipse({-10, -26, 7, 10}, cream, context);
    context.setAlpha(1);
    const std::array<Point, 3> band{Point{-15, -12}, Point{0, -8}, Point{15, -12}};
    strokePolyline(band, cream, 2, context);
}

void wreath(GraphicsContext& context) {
    strokeEllipse({-18, -44, 36, 36}, green, 11, context);
    for (int k = 0; k < 9; ++k) {
        const double a = 2 * std::numbers::pi * k / 9;
        const Point c{18 * std::cos(a), 18 * std::sin(a) - 26};
        fillEllipse({c.x - 2, c.y - 2, 4, 4}, k % 2 == 0 ? red : gold, context);
    }
    bow({0, -7}, context);
}

void stocking(GraphicsContext& context) {
    const std::array<Point, 4> leg{Point{5, -42}, Point{5, -14}, Point{-6, -7}, Point{-15, -7}};
    strokePolyline(leg, red, 16, context);
    fillShadedRounded({-6, -48, 23, 11}, cream, context);
    fillEllipse({-1, -28, 6, 6}, gold, context);
}

void candyCane(GraphicsContext& context) {
    roundStroke(cream, 8, context);
    context.moveTo({-9, -35});
    context.cubicCurveTo({-9, -57}, {12, -57}, {12, -35});
    context.lineTo({12, -2});
    context.strokePath();
    // Four stripes, at y -35, -26, -17 and -8, each falling 3 to the right; the next would start
    // at 1, past the limit. They run from x 9 to 15 across a shaft that covers 8 to 16, and the
    // hook has none.
    for (double y = -35; y <= -5; y += 9) strokeLine({9, y}, {15, y + 3}, red, 3, context);
    bow({11, -22}, context);
}

// Painted from back to front: the box, the lid that juts out 3 on each side, the ribbon across
// both, and the bow last, over the ribbon's top.
void gift(GraphicsContext& context) {
    fillShadedRounded({-20, -32, 40, 32}, red, context);
    fillShadedRounded({-23, -39, 46, 10}, red, context);
    fillRounded({-3, -39, 6, 39}, gold, context);
    strokeLine({-18, -3}, {-18, -26}, {1, 0.48, 0.4, 0.7}, 2, context);
    bow({0, -43}, context);
}

// Both bells use the same offsets from x. The clapper reaches from y -11 to -3, so most of it
// shows below the rim at -10, and the bow comes last to join the two tops.
void bells(GraphicsContext& context) {
    for (const double x : {-10.0, 10.0}) {
        const std::array<Point, 4> bell{Point{x - 6, -33}, Point{x + 5, -33}, Point{x + 11, -10}, Point{x - 12, -10}};
        fillPolygon(bell, gold, context);
        fillEllipse({x - 3, -11, 6, 8}, gold, context);
        strokeLine({x - 9, -12}, {x + 8, -12}, cream, 2, context);
    }
    bow({0, -37}, context);
}

// The body is nothing but two thick bent lines, legs and arms, that overlap in the middle. The
// head goes over them and the icing over the head, so the order matters.
void gingerbread(GraphicsContext& context) {
    constexpr Rgba dough{0.72, 0.43, 0.23, 1};
    // The legs end 3 pt up, not 2, so that their round ends stay inside the box.
    const std::array<Point, 3> legs{Point{-12, -3}, Point{0, -25}, Point{12, -3}};
    strokePolyline(legs, dough, 10, context);
    const std::array<Point, 3> arms{Point{-18, -30}, Point{0, -23}, Point{18, -30}};
    strokePolyline(arms, dough, 9, context);
    fillHighlightedEllipse({-12, -54, 24, 25}, dough, context);
    fillEllipse({-5, -45, 2.6, 3}, cream, context);
    fillEllipse({3, -45, 2.6, 3}, cream, context);
    const std::array<Point, 3> smile{Point{-4, -37}, Point{0, -35}, Point{4, -37}};
    strokePolyline(smile, cream, 1.5, context);
    fillEllipse({-2, -25, 4, 4}, red, context);
    fillEllipse({-2, -16, 4, 4}, gold, context);
}

void holly(GraphicsContext& context) {
    const std::array<Point, 6> left{Point{-2, -17},  Point{-25, -30}, Point{-16, -32},
                                    Point{-23, -42}, Point{-8, -36},  Point{-7, -43}};
    fillPolygon(left, green, context);
    const std::array<Point, 5> right{Point{0, -19}, Point{22, -37}, Point{20, -26}, Point{28, -27}, Point{14, -14}};
    fillPolygon(right, pine, context);
    // The berries come after both leaves to hide the place where the leaves meet.
    for (const Rect& berry : {Rect{-9, -17, 9, 9}, Rect{-1, -19, 9, 9}, Rect{-4, -22, 9, 9}})
        fillEllipse(berry, red, context);
}

void snowGlobe(bool animated, double globeTime, GraphicsContext& context) {
    fillHighlightedEllipse({-22, -51, 44, 44}, ice, context);
    fillShadedRounded({-24, -10, 48, 10}, red, context);
    const std::array<Point, 3> tree{Point{0, -43}, Point{12, -18}, Point{-12, -18}};
    fillPolygon(tree, pine, context);
    // A globe at rest, not animated or with no positive globeTime, has u = 0, which gives the same
    // flakes as the still picture.
    const double u = animated && globeTime > 0 ? 2 * globeTime : 0;
    const auto flake = [&](double a, double rho) {
        fillEllipse({rho * std::cos(a), rho * std::sin(a) - 31, 1.7, 1.7}, cream, context);
    };
    // Each flake is turned 2.39996 radians from the one before and lies one unit further out, from
    // radius 5 to 17, which scatters them without visible rows. About (0, -31) they all stay
    // inside the glass of radius 22, whatever u is.
    for (int k = 0; k <= 12; ++k) flake(2.39996 * k + u, k + 5);
    // The angle is 13 * 2.39996, so this flake continues the series as k = 13, but at radius 5:
    // the series would have put it at 18.
    flake(u + 31.19948, 5);
    const std::array<Point, 3> glint{Point{-12, -43}, Point{-17, -37}, Point{-18, -30}};
    strokePolyline(glint, cream, 2, context);
}

// The star on the mug is drawn with the body: the steam rises well above it.
void cocoaBody(GraphicsContext& context) {
    // The handle goes first, as a full ring: the mug's right side at x 16 then covers the part of
    // it that lies behind.
    strokeEllipse({10, -28, 17, 18}, red, 5, context);
    fillShadedRounded({-20, -34, 36, 33}, red, context);
    fillEllipse({-19, -36, 34, 8}, cream, context);
    fillEllipse({-16, -34, 28, 5}, {0.29, 0.17, 0.12, 1}, context);
    star({-2, -18}, 7, context);
}

// The foot of each wisp stays at y -41, just above the rim, while its top swings up to 3 to either
// side. The steps of 2 radians between the wisps keep them from swinging together.
void cocoaSteam(double time, GraphicsContext& context) {
    context.setAlpha(0.27);
    const double sway = 1.3 * time;
    strokeLine({-10, -41}, {-10 + 3 * std::sin(sway), -53}, cream, 2, context);
    strokeLine({-2, -41}, {-2 + 3 * std::sin(sway + 2), -53}, cream, 2, context);
    strokeLine({6, -41}, {6 + 3 * std::sin(sway + 4), -53}, cream, 2, context);
    context.setAlpha(1);
}

void boat(GraphicsContext& context) {
    const std::array<Point, 4> hull{Point{-25, -17}, Point{25, -17}, Point{14, -2}, Point{-15, -2}};
    fillPolygon(hull, red, context);
    // The mast stands on x 0 and each sail begins 3 away from it, so it stays visible between
    // them.
    strokeLine({0, -18}, {0, -56}, gold, 2, context);
    const std::array<Point, 3> sail{Point{3, -53}, Point{23, -23}, Point{3, -23}};
    fillPolygon(sail, cream, context);
    const std::array<Point, 3> jib{Point{-3, -49}, Point{-18, -23}, Point{-3, -23}};
    fillPolygon(jib, green, context);
    for (const double x : {-14.0, -2.0, 10.0}) fillEllipse({x, -12, 4, 4}, gold, context);
}

}  // namespace

// Ten corners, 36 degrees apart, alternate between the full radius and 0.44 of it; radius 23 puts
// the inner ones at 10.12. Starting at minus a quarter turn points the first corner up, because y
// runs downward.
void star(Point center, double radius, GraphicsContext& context) {
    std::array<Point, 10> points;
    for (int j = 0; j < 10; ++j) {
        const double angle = j * std::numbers::pi / 5 - std::numbers::pi / 2;
        const double distance = j % 2 == 0 ? radius : 0.44 * radius;
        points[static_cast<std::size_t>(j)] = {center.x + distance * std::cos(angle),
                                               center.y + distance * std::sin(angle)};
    }
    GraphicsContext::StateGuard guard(context);
    fillPolygon(points, gold, context);
}

// The two loops are triangles that share the corner c, and the knot is drawn last to cover it. A
// bow reaches 11 to each side of c, whatever picture it is on.
void bow(Point c, GraphicsContext& context) {
    GraphicsContext::StateGuard guard(context);
    const std::array<Point, 3> left{c, Point{c.x - 11, c.y - 6}, Point{c.x - 10, c.y + 5}};
    fillPolygon(left, gold, context);
    const std::array<Point, 3> right{c, Point{c.x + 11, c.y - 6}, Point{c.x + 10, c.y + 5}};
    fillPolygon(right, gold, context);
    fillEllipse({c.x - 3, c.y - 3, 6, 6}, gold, context);
}

void drawTreeBody(GraphicsContext& context) {
    GraphicsContext::StateGuard guard(context);
    fillShadedRounded({-5, -18, 10, 19}, {0.48, 0.29, 0.16, 1}, context);
    struct Tier {
        double w, top, bottom;
    };
    // Painted from the lowest tier to the highest, so that each one covers the top of the tier
    // below: the second tier's hem at -33 hides the first one's point at -62.
    for (const Tier& t : {Tier{39, -62, -8}, Tier{32, -83, -33}, Tier{23, -101, -57}}) {
        const double w = t.w;
        const auto outline = [&] {
            context.moveTo({0, t.top});
            context.cubicCurveTo({0.2 * w, t.top + 21}, {0.69 * w, t.bottom - 15}, {w, t.bottom - 6});
            context.cubicCurveTo({0.4 * w, t.bottom + 5}, {-0.5 * w, t.bottom + 4}, {-w, t.bottom - 6});
            context.cubicCurveTo({-0.6 * w, t.bottom - 14}, {-0.22 * w, t.top + 20}, {0, t.top});
            context.closePath();
        };
        // The tier lies inside the rectangle it is filled from and between the ends of its shade:
        // filling its outline paints what clipping to it would.
        context.setFillColor(green);
        // The outline is laid down once for the flat green and again for the shade over it, as
        // each fill takes a path of its own.
        outline();
        context.fillPath();
        outline();
        context.fillPathWithLinearGradient(surfaceShade(), {-w, t.top}, {w, t.bottom});
        roundStroke(pine, 1.3, context);
        context.moveTo({-0.7 * w, t.bottom - 7});
        context.quadCurveTo({0, t.bottom + 1}, {0.65 * w, t.bottom - 7});
        context.strokePath();
    }
}

// An angle in radians about the anchor, at most 0.04 or some 2.3 degrees; for other kinds it is 0,
// so drawShape can apply it without asking.
double rocking(DecorationKind kind, double time, bool animated) {
    return kind == DecorationKind::boat && animated ? 0.04 * std::sin(1.2 * time) : 0;
}

void drawStillShape(DecorationKind kind, GraphicsContext& context) {
    GraphicsContext::StateGuard guard(context);
    // There is no default case: a kind without a case of its own would draw nothing here.
    switch (kind) {
        case DecorationKind::tree:
            drawTreeBody(context);
            break;
        case DecorationKind::lights:
            break;  // drawn from its layout, never as a shape
        case DecorationKind::candle:
            candleBody(context);
            break;
        case DecorationKind::redBauble:
            bauble(red, context);
            break;
        case DecorationKind::goldBauble:
            bauble(gold, context);
            break;
        case DecorationKind::star:
            star({0, -23}, 23, context);
            break;
        case DecorationKind::wreath:
            wreath(context);
            break;
        case DecorationKind::stocking:
            stocking(context);
            break;
        case DecorationKind::candyCane:
            candyCane(context);
            break;
        case DecorationKind::gift:
            gift(context);
            break;
        case DecorationKind::bells:
            bells(context);
            break;
        case DecorationKind::gingerbread:
            gingerbread(context);
            break;
        case DecorationKind::holly:
            holly(context);
            break;
        case DecorationKind::santaHat:
            drawHat(SnowmanStyle::Hat::santa, {0, -3}, 22, context);
            break;
        case DecorationKind::snowGlobe:
            snowGlobe(false, 0, context);
            break;
        case DecorationKind::cocoa:
            cocoaBody(context);
            break;
        case DecorationKind::boat:
            boat(context);
            break;
    }
}

// The flame is drawn even without animation, since the still part leaves it out and the candle
// would look unlit. Steam shows only in motion.
void drawShapeMotion(DecorationKind kind, double time, bool animated, GraphicsContext& context) {
    GraphicsContext::StateGuard guard(context);
    if (kind == DecorationKind::candle) candleFlame(time, animated, context);
    if (kind == DecorationKind::cocoa && animated) cocoaSteam(time, context);
}

// The turn comes before both parts, so that whatever moves stays fixed to the still picture
// beneath it.
void drawShape(DecorationKind kind, double time, bool animated, double globeTime, GraphicsContext& context) {
    GraphicsContext::StateGuard guard(context);
    if (kind == DecorationKind::snowGlobe) {
        snowGlobe(animated, globeTime, context);
        return;
    }
    context.rotate(rocking(kind, time, animated));
    drawStillShape(kind, context);
    drawShapeMotion(kind, time, animated, context);
}

}  // namespace quill::DecorationArtwork
