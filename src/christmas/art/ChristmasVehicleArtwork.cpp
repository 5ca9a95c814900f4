/*
 * Draws the working snowplow or excavator from simple shapes whose origin lies on the ledge under
 * the vehicle. A placement step decides whether the vehicle shows and where its origin and clip
 * lie in the world. The world drawing then clips, moves and scales the context, after which the
 * vehicle is mirrored to its facing and painted back to front. The excavator's arm is computed
 * first as a pose from the current operation and its remaining wait, and arm and bucket are drawn
 * from that. Nothing is kept between calls, so each picture follows from the vehicle's state
 * alone.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "christmas/ChristmasScene.h"
#include "christmas/art/ChristmasArtwork.h"
#include "christmas/art/ChristmasShapes.h"
#include "platform/gfx/GraphicsContext.h"
#include "snow/SnowScene.h"
#include "snow/art/SnowArtwork.h"

namespace quill::ChristmasArtwork {

namespace {

using namespace ChristmasShapes;
using Operation = ChristmasVehicle::Operation;

// The turning operation's interval: a turn runs while `wait` counts down from it.
constexpr double turnTime = 0.2;

// Point arithmetic for the arm: the point a share k of the way from P to E is P + k * (E - P).
Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
Point operator*(double k, Point p) { return {k * p.x, k * p.y}; }

// Where the vehicle stands in world space. The vehicle is borrowed, not copied, so a Placement is
// good only while the vehicle it points to stays in place.
struct Placement {
    const ChristmasVehicle* vehicle = nullptr;
    Ledge ledge;  // as presented
    Rect clip;
    double x = 0;
    double y = 0;
};

std::optional<Placement> place(const SnowScene& scene) {
    const auto& vehicle = scene.christmas().vehicle();
    if (!vehicle || vehicle->obscured || vehicle->waitingForHeadroom) return std::nullopt;
    // A vehicle whose ledge has no powder bed has nothing to stand on and is not drawn.
    const auto bed = scene.powder().find(vehicle->ledge);
    if (bed == scene.powder().end()) return std::nullopt;
    Placement p;
    p.vehicle = &*vehicle;
    p.ledge = scene.presentedLedge(bed->second.ledge);
    // The cell's x only chooses the visible stretch; the vehicle itself is drawn at drawX, mapped
    // below.
    const double x = p.ledge.frame.minX() + Powder::spacing * vehicle->cell;
    const auto span =
        std::ranges::find_if(p.ledge.visible, [&](const ClosedInterval& s) { return s.lower <= x && x <= s.upper; });
    if (span == p.ledge.visible.end()) return std::nullopt;
    p.x = scene.presentedPoint({vehicle->drawX, 0}, vehicle->ledge).x;
    p.y = p.ledge.frame.minY() - 1;
    // The excavator's arm reaches past its body.
    const double reach = vehicle->tool == ChristmasTool::excavator ? 25 : 0;
    // From 60 above the origin to 3 below it. An excavator on a stretch from 100 to 300 gets a
    // clip from 75 to 325.
    p.clip = {span->lower - reach, p.y - 60, span->upper - span->lower + 2 * reach, 63};
    return p;
}

// Lets the shapes be written as brace lists. The list's points live until the call ends, so the
// span must not be kept.
void polygon(std::initializer_list<Point> points, const Rgba& color, GraphicsContext& context) {
    fill(std::span<const Point>(points.begin(), points.size()), color, context);
}

// This overload hides the span version from plain calls, so that one has to be named in full.
void polyline(std::initializer_list<Point> points, const Rgba& color, double width, GraphicsContext& context) {
    ChristmasShapes::polyline(std::span<const Point>(points.begin(), points.size()), color, width, context);
}

// Pins and cylinders of the excavator's arm.
void pin(Point c, GraphicsContext& context) {
    ellipse({c.x - 2.5, c.y - 2.5, 5, 5}, ink, context);
    ellipse({c.x - 1.3, c.y - 1.3, 2.6, 2.6}, cream, context);
}

void drawArm(const ExcavatorPose& pose, GraphicsContext& context) {
    const Point P = ExcavatorPose::pivot;
    const Point E = pose.elbow();
    const Point H = pose.hinge();
    // The wider dark stroke goes first and leaves a rim of 1.25 on each side of the amber one.
    polyline({P, E, H}, ink, 8, context);
    polyline({P, E, H}, amber, 5.5, context);
    polyline({{9.5, -20}, E + Point{-0.5, -1}, H + Point{-0.5, -1}}, gold, 3.5, context);

    const Point C{12, -16};
    // The cylinder's ends are worked out from the pose, so it lengthens and shortens with the arm.
    // The barrel covers 58% of the way to B and the rod starts at 50%, so the overlap hides the
    // joint.
    const Point B = P + 0.78 * (E - P);
    const Point barrelEnd = C + 0.58 * (B - C);
    line(C, barrelEnd, ink, 4, context);
    line(C, barrelEnd, steel, 2.5, context);
    line(C + 0.5 * (B - C), B, cream, 1.4, context);

    const Point A = P + 0.67 * (E - P);
    const Point D = E + 0.64 * (H - E);
    line(A, A + 0.6 * (D - A), steel, 2.8, context);
    line(A + 0.52 * (D - A), D, cream, 1.2, context);

    // Drawn last, to cover the joints of the strokes beneath.
    pin(P, context);
    pin(E, context);
    pin(H, context);
}

// `load` sets the height of the heap and `loaded` whether there is one, so even a tiny load shows
// some snow.
void drawBucket(const ExcavatorPose& pose, double load, bool loaded, GraphicsContext& context) {
    GraphicsContext::StateGuard guard(context);
    const Point H = pose.hinge();
    // Moving to the hinge before rotating makes the bucket turn about its hinge.
    context.translate(H.x, H.y);
    context.rotate(pose.angle);
    polygon({{-5, -2}, {3, -3}, {8, 1}, {8, 2}, {7, 7}, {0, 7}, {-5, 3}}, ink, context);
    polygon({{-3.5, 0}, {2, -1}, {6, 1}, {5, 4.5}, {0, 5}, {-3.5, 2.5}}, steel, context);
    polyline({{-3, 3}, {0, 5}, {5, 5}}, frost, 0.8, context);
    for (const double x : {1.0, 4.0, 7.0}) polygon({{x, 6}, {x + 1.4, 6}, {x + 1.8, 8}, {x + 0.5, 8}}, steel, context);
    if (!loaded) return;
    const double l = load;
    context.setFillColor(frost);
    context.beginPath();
    context.moveTo({-3, 2});
    // The crest lies at 1 - 4 * load: at y = -1 for a half load and y = -3 for a full one.
    context.cubicCurveTo({-3, -2 * l}, {-1, -3 * l}, {1, 1 - 4 * l});
    context.cubicCurveTo({3, -4 * l}, {5, 1 - 2 * l}, {6, 2});
    context.lineTo({4, 4});
    context.lineTo({0, 4});
    context.closePath();
    context.fillPath();
    polyline({{-2, 1 - 2 * l}, {1, 1 - 3.5 * l}, {4, 1 - 2.5 * l}}, white, 1, context);
}

}  // namespace

std::optional<Rect> vehicleArea(const SnowScene& scene) {
    const auto p = place(scene);
    if (!p) return std::nullopt;
    return p->clip;
}

void drawVehicle(const SnowScene& scene, GraphicsContext& context, const Rect& dirty) {
    const auto p = place(scene);
    // The negative inset widens the test to 50 above and below the ledge, as the vehicle stands
    // above its frame.
    if (!p || !p->ledge.frame.insetBy(0, -50).intersects(dirty)) return;
    GraphicsContext::StateGuard guard(context);
    // The clip and the occluders are in world space, so they must be applied before the origin
    // moves.
    SnowArtwork::clipVisible(p->clip, p->ledge.occluders, context);
    context.translate(p->x, p->y);
    // Scaling after the move keeps the origin, and so the wheels or tracks, on the ledge.
    context.scale(p->vehicle->drawScale, p->vehicle->drawScale);
    drawWorkingVehicle(*p->vehicle, scene.allowsDecorativeMotion(), context);
}

void drawWorkingVehicle(const ChristmasVehicle& v, bool motion, GraphicsContext& context) {
    GraphicsContext::StateGuard guard(context);
    roundStrokes(context);
    // Without motion a turn is not shown: the vehicle simply stands in its new facing.
    const bool turning = v.operation == Operation::turning && motion;
    if (v.tool == ChristmasTool::excavator) {
        if (turning) {
            const ExcavatorTurn turn = excavatorTurn(1 - v.wait / turnTime);
            // The old facing fades out under the new one.
            const std::array<std::pair<int, double>, 2> images{
                {{-v.facing, 1 - turn.newProfile}, {v.facing, turn.newProfile}}};
            // During a turn `facing` already holds the new direction. Halfway through, both images
            // are 0.42 wide and weigh 0.5 each.
            for (const auto& [sign, alpha] : images) {
                if (!(alpha > 0)) continue;
                GraphicsContext::StateGuard image(context);
                context.setAlpha(alpha);
                context.scale(sign * turn.width, 1);
                drawExcavator(v, true, context);
            }
            return;
        }
        context.scale(v.facing, 1);
        drawExcavator(v, motion, context);
        return;
    }
    if (turning) {
        // The plow flips about its centre: its width runs down to a sliver and out again.
        const double t = 1 - v.wait / turnTime;
        // m runs from -1 to 1, negative while the old facing shows. At t = 0.25 it is about -0.71:
        // the old facing at 71% of its width. A wait longer than the turn holds the old facing at
        // full width.
        const double m = t >= 0 ? -std::cos(std::numbers::pi * std::min(t, 1.0)) : -1;
        context.setAlpha(0.75 + 0.25 * std::abs(m));
        // The least width of 0.045 keeps the scale from reaching zero in mid-turn.
        context.scale(v.facing * (m < 0 ? -1 : 1) * std::max(std::abs(m), 0.045), 1);
        drawPlow(v.phase, 0, context);
        return;
    }
    context.scale(v.facing, 1);
    // The heap shows only while plowing; in any other operation the blade is drawn empty.
    drawPlow(v.phase, v.operation == Operation::plow ? v.bladePowder : 0, context);
}

// At t = 0.25 the width is about 0.83 and the new facing still weighs nothing; at 0.75 the width
// is the same and the new facing has full weight.
ExcavatorTurn excavatorTurn(double t) {
    t = std::clamp(t, 0.0, 1.0);
    return {0.42 + 0.58 * std::abs(std::cos(std::numbers::pi * t)), smoothstep(std::clamp(2 * (t - 0.25), 0.0, 1.0))};
}

void drawPlow(double phase, double bladeSnow, GraphicsContext& context) {
    GraphicsContext::StateGuard guard(context);
    roundStrokes(context);
    rounded({-27, -12, 50, 5}, ink, context);

    polygon({{-29, -23}, {-10, -23}, {-6, -14}, {-28, -14}}, burgundy, context);
    rounded({-28, -23, 19, 3}, red, context);

    polygon({{-11, -12}, {-11, -30}, {5, -30}, {12, -21}, {23, -19}, {23, -12}}, red, context);
    polygon({{-8, -27}, {4, -27}, {9, -20}, {-8, -20}}, ink, context);
    polygon({{-7, -26}, {-2, -26}, {-5, -21}, {-7, -21}}, frost, context);
    rounded({-4, -34, 6, 3}, gold, context);
    rounded({17, -18, 6, 3}, cream, context);

    // The wheels have radius 7 around y = -7, so they just touch the ledge at y = 0.
    for (const double x : {-18.0, 13.0}) {
        ellipse({x - 7, -14, 14, 14}, ink, context);
        ellipse({x - 4, -11, 8, 8}, steel, context);
        const Point c{x, -7};
        for (const double a : {phase, phase + 2 * std::numbers::pi / 3, phase + 4 * std::numbers::pi / 3}) {
            line(c, c + 2.8 * Point{std::cos(a), std::sin(a)}, frost, 0.8, context);
        }
    }

    polygon({{20, -9}, {28, -14}, {30, -10}, {21, -5}}, steel, context);
    polygon({{29, -20}, {39, -17}, {35, -5}, {40, -2}, {28, -2}, {25, -7}}, ink, context);
    polygon({{30, -18}, {37, -16}, {33, -6}, {38, -4}, {29, -4}, {27, -7}}, gold, context);
    polygon({{29, -4}, {38, -4}, {40, -2}, {28, -2}}, frost, context);

    // Less than 0.25 draws no heap, and its height stops growing at 7: a load of 10 peaks at y =
    // -9.
    if (bladeSnow >= 0.25) {
        const double b = std::min(bladeSnow, 7.0);
        polygon({{33, -2}, {35, -2 - b}, {39, -2 - 0.65 * b}, {43, -3}, {46, 0}, {33, 0}}, frost, context);
    }
}

void drawExcavator(const ChristmasVehicle& v, bool animated, GraphicsContext& context) {
    GraphicsContext::StateGuard guard(context);
    roundStrokes(context);
    double tau = 0;
    if (animated) {
        // tau moves the rollers and the track marks; it stays 0 when not animated, which freezes
        // both.
        tau = v.phase;
        // The tracks counter-rotate through a turn.
        if (v.operation == Operation::turning) tau += 3 * smoothstep(std::clamp(1 - v.wait / turnTime, 0.0, 1.0));
    }

    rounded({-25, -12, 48, 12}, ink, context);
    rounded({-22, -10, 42, 8}, steel, context);
    rounded({-18, -9, 34, 6}, ink, context);

    const double s = std::sin(2 * tau);
    const double c = std::cos(2 * tau);
    for (const double x : {-17.0, -6.0, 5.0, 16.0}) {
        ellipse({x - 3.5, -9.5, 7, 7}, steel, context);
        line({x - 2 * c, -6 - 2 * s}, {x + 2 * c, -6 + 2 * s}, frost, 0.75, context);
    }

    for (int k = 0; k < 9; ++k) {
        // Marks start 5 apart and wrap after 44. The last one begins at 17; at tau = 1.5 it has
        // passed the end and is back at -21. The lower row uses -m, so it runs the opposite way,
        // as a track does.
        const double m = std::fmod(5 * k + 4 * tau, 44.0) - 23;
        line({m, -11}, {m + 2, -11}, frost, 1, context);
        line({-2 - m, -1}, {-m, -1}, steel, 1.1, context);
    }

    rounded({-17, -15, 29, 4}, steel, context);

    // Capped at 1, so an overfull bucket neither heaps higher nor presses the body lower.
    const double load = std::min(v.bucket / ChristmasVehicle::bucketCapacity, 1.0);
    {
        // A full bucket presses the body down; driving, it bobs.
        const double bob = animated && std::abs(v.velocity) > 1 ? 0.25 * std::sin(2 * v.phase) : 0;
        // The guard confines the shift to the body; the tracks stay on the ledge and the arm keeps
        // its own pivot.
        GraphicsContext::StateGuard body(context);
        context.translate(0, 0.25 * load + bob);
        polygon({{-24, -23}, {-20, -26}, {-8, -26}, {-5, -16}, {-23, -16}}, amber, context);
        rounded({-23, -24, 18, 7}, gold, context);
        polygon({{-23, -24}, {-19, -27}, {-7, -27}, {-5, -24}}, cream, context);
        for (const double x : {-20.0, -17.0, -14.0}) rounded({x, -21, 1, 3}, amber, context);
        rounded({-22, -16, 39, 4}, amber, context);
        polygon({{-7, -16}, {-7, -35}, {-4, -38}, {8, -38}, {13, -31}, {13, -16}}, ink, context);
        polygon({{-6, -18}, {-6, -34}, {-3, -36}, {7, -36}, {11, -30}, {11, -18}}, gold, context);
        polygon({{-3, -33}, {6, -33}, {9, -29}, {9, -24}, {-3, -24}}, ink, context);
        polygon({{-2, -32}, {3, -32}, {0, -25}, {-2, -25}}, frost, context);
        line({3, -33}, {3, -24}, steel, 0.8, context);
        rounded({-3, -22, 3, 1.3}, cream, context);
        rounded({5, -40, 4, 2.5}, gold, context);
    }

    // At rest the bucket still shows its load, since that does not depend on the pose.
    const ExcavatorPose pose = animated ? excavatorPose(v) : ExcavatorPose::rest;
    drawArm(pose, context);
    drawBucket(pose, load, v.bucket > 0, context);
}

// Each working step starts from the pose the one before it ends in, from rest through lowered,
// curled, lifted, swung and tipped back to rest. Changing the order or an end pose would make the
// arm jump.
ExcavatorPose excavatorPose(const ChristmasVehicle& v) {
    // With no operation, `arm` alone says how far the arm is from rest to curled. Returning here
    // also makes it valid to read the operation below.
    if (!v.operation) return ExcavatorPose::rest.blending(ExcavatorPose::curled, v.arm);
    const auto blend = [&](const ExcavatorPose& from, const ExcavatorPose& to) {
        // `wait` counts down, so with a quarter of the interval left the arm is three quarters of
        // the way to its new pose.
        return from.blending(to, 1 - v.wait / ChristmasVehicle::interval(*v.operation));
    };
    switch (*v.operation) {
        case Operation::lowerBucket:
            return blend(ExcavatorPose::rest, ExcavatorPose::lowered);
        case Operation::scoop:
            return blend(ExcavatorPose::lowered, ExcavatorPose::curled);
        case Operation::liftBucket:
            return blend(ExcavatorPose::curled, ExcavatorPose::lifted);
        case Operation::swingBucket:
            return blend(ExcavatorPose::lifted, ExcavatorPose::swung);
        case Operation::dump:
            return blend(ExcavatorPose::swung, ExcavatorPose::tipped);
        case Operation::holdDump:
            return ExcavatorPose::tipped;
        case Operation::returnBucket:
            return blend(ExcavatorPose::tipped, ExcavatorPose::rest);
        case Operation::plow:
        case Operation::approach:
        case Operation::turning:
        case Operation::waiting:
        case Operation::blocked:
            return ExcavatorPose::rest;
    }
    return ExcavatorPose::rest;
}

}  // namespace quill::ChristmasArtwork
