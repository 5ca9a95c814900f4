/*
 * Holds the vehicle's stateless rules: step timing, drawing scale, arm geometry, the test for a
 * cell it may stand on, and the status text. The functions work from their arguments and change
 * nothing. In the arm, hinge follows from the pose, while elbow and lip are both derived from
 * hinge, so changing its formula moves the whole arm.
 */
#include "christmas/ChristmasVehicle.h"

#include <algorithm>
#include <cmath>

namespace quill {

double ChristmasVehicle::interval(Operation operation) {
    switch (operation) {
        case Operation::plow:
        case Operation::approach:
        case Operation::holdDump:
            return 0.09;
        case Operation::lowerBucket:
        case Operation::dump:
        case Operation::returnBucket:
        case Operation::turning:
            return 0.2;
        case Operation::scoop:
            return 0.17;
        case Operation::liftBucket:
            return 0.22;
        case Operation::swingBucket:
            return 0.18;
        case Operation::waiting:
        case Operation::blocked:
            return 0.5;
    }
    return 0.5;
}

double VehiclePresentation::scale(ChristmasTool tool, double x, double edge, const std::vector<Rect>& displays) {
    if (displays.empty()) return 1;
    // Probes one point above the edge, so a ledge on the border of two stacked displays belongs to
    // the upper one.
    const auto display = std::ranges::find_if(displays, [&](const Rect& d) { return d.contains(Point{x, edge - 1}); });
    if (display == displays.end()) return 0;
    const bool plow = tool == ChristmasTool::plow;
    const double above = plow ? 38 : 54;
    const double side = plow ? 42 : 48;
    const double v = (edge - 2 - display->minY()) / above;
    const double s = std::min(display->maxX() - x - 1, x - display->minX() - 1) / side;
    double r = 1;
    if (v < 1) {
        // With too little headroom the tighter of the two limits wins. A plow with 30 points above
        // the edge gets (30 - 2) / 38, about 0.74; with 20 it gets 0.47 and is hidden.
        r = std::min(s, v);
    } else if (s < 1) {
        r = s;
    } else {
        return 1;
    }
    // A NaN fails this test too: such a vehicle is not shown.
    return r >= 0.5 ? r : 0;
}

const ExcavatorPose ExcavatorPose::rest{0, 0, 0};
const ExcavatorPose ExcavatorPose::lowered{1, 4, 0.35};
const ExcavatorPose ExcavatorPose::curled{1, -4, -0.85};
const ExcavatorPose ExcavatorPose::lifted{-0.4, 5, -0.85};
const ExcavatorPose ExcavatorPose::swung{-0.25, 9, -0.85};
const ExcavatorPose ExcavatorPose::tipped{-0.25, 9, 1.35};

// A positive dip also draws the hinge back: lowered gives x = 26 + 5.2 - 5 = 26.2 and y = -8,
// while the negative dip of lifted leaves x at 32.5.
Point ExcavatorPose::hinge() const { return {26 + 1.3 * reach - 5 * std::max(dip, 0.0), 17 * dip - 25}; }

Point ExcavatorPose::elbow() const {
    constexpr double boom = 26;
    constexpr double stick = 24;
    const Point h = hinge();
    const double dx = h.x - pivot.x;
    const double dy = h.y - pivot.y;
    const double length = std::max(std::hypot(dx, dy), 0.001);
    const double ux = dx / length;
    const double uy = dy / length;
    // The elbow is where a circle of radius boom around the pivot meets one of radius stick around
    // the hinge; a is the distance along the pivot-hinge line to the foot of the elbow's
    // perpendicular. The floor on length prevents a division by zero.
    const double a = (length * length + boom * boom - stick * stick) / (2 * length);
    // Out of reach the arm lies stretched along the line toward the hinge.
    double offset = std::sqrt(std::max(boom * boom - a * a, 0.0));
    if (std::isnan(offset)) offset = 0;
    return {pivot.x + a * ux + offset * uy, pivot.y + a * uy - offset * ux};
}

Point ExcavatorPose::lip() const {
    const Point h = hinge();
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    // Rotates the offset (8, 2) by angle around the hinge.
    return {h.x + 8 * c - 2 * s, h.y + 8 * s + 2 * c};
}

ExcavatorPose ExcavatorPose::blending(const ExcavatorPose& other, double progress) const {
    // NaN is handled first because clamp would pass it through.
    const double t = std::isnan(progress) ? 0 : std::clamp(progress, 0.0, 1.0);
    const double s = t * t * t * (t * (6 * t - 15) + 10);
    return {dip + (other.dip - dip) * s, reach + (other.reach - reach) * s, angle + (other.angle - angle) * s};
}

bool isUsableCell(const Powder& bed, ClosedInterval span, const std::vector<double>& obstacles, long long cell) {
    // Must come first: it shows the cell lies in the bed before the narrowing to int.
    if (!bed.hasCell(cell)) return false;
    const double x = bed.x(static_cast<int>(cell));
    const double margin = ChristmasVehicle::spanMargin;
    if (!(span.lower <= x - margin && x + margin <= span.upper)) return false;
    if (!bed.ledge.exposes(Point{x, bed.ledge.frame.minY() - 12}, margin)) return false;
    return std::ranges::none_of(obstacles,
                                [&](double o) { return std::abs(o - x) < ChristmasVehicle::snowmanClearance; });
}

VehicleStatus vehicleStatus(const std::optional<ChristmasVehicle>& vehicle) {
    using Operation = ChristmasVehicle::Operation;
    if (!vehicle) return {};
    const ChristmasVehicle& v = *vehicle;
    const bool blocked = v.operation == Operation::blocked;
    // The first match wins, so a blocked vehicle near a snowman reads as parked and shows the
    // block in its last flag.
    if (v.waitingForHeadroom) {
        return {v.obscured ? "Waiting for the ledge to clear" : "Waiting for room on the display", true, false};
    }
    if (v.obscured) return {"Waiting for the ledge to clear", true, true};
    if (v.waitingNearSnowman) return {"Parked near a snowman", true, blocked};
    if (blocked) return {"Blocked", true, true};
    if (v.operation == Operation::turning) return {"Turning around", true, false};
    if (v.operation == Operation::waiting) return {"Waiting for fresh snow", true, false};
    return {v.tool == ChristmasTool::plow ? "Plowing snow" : "Excavating snow", true, false};
}

}  // namespace quill
