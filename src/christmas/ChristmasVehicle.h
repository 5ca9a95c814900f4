#pragma once

#include <optional>
#include <vector>

#include "christmas/ChristmasTool.h"
#include "christmas/VehicleStatus.h"
#include "platform/core/Geometry.h"
#include "snow/Powder.h"

namespace quill {

// The one snowplow or excavator of a Christmas scene, clearing the snow of one window ledge cell
// by cell. A plain value: the scene changes a copy and stores it back.
struct ChristmasVehicle {
    // The steps of the work cycle, in declaration order.
    enum class Operation {
        plow,
        approach,
        lowerBucket,
        scoop,
        liftBucket,
        swingBucket,
        dump,
        holdDump,
        returnBucket,
        turning,
        waiting,
        blocked,
    };
    // Seconds one step of the operation lasts.
    static double interval(Operation operation);

    // How far a vehicle keeps from snowmen and decorations.
    static constexpr double snowmanClearance = 64;
    // From the plow's x to its blade along its facing, at scale 1.
    static constexpr double plowBladeOffset = 33;
    static constexpr double bucketCapacity = 8;
    // A cell holding this much snow is worth clearing.
    static constexpr double snowThreshold = 0.7;
    // A vehicle keeps this far inside the ends of its stretch.
    static constexpr double spanMargin = 25;

    ChristmasTool tool = ChristmasTool::plow;
    LedgeID ledge = 0;
    Rect frame;
    ClosedInterval span;
    int cell = 0;
    double drawX = 0;
    double drawScale = 1;
    bool waitingForHeadroom = false;
    double velocity = 0;
    int facing = 1;
    double bucket = 0;
    // Where the bucket load came from; may lie outside the bed.
    std::optional<int> pickupCell;
    double arm = 0;
    double bladePowder = 0;
    std::optional<Operation> operation;
    double phase = 0;
    bool obscured = false;
    bool waitingNearSnowman = false;
    double wait = 0;

    bool operator==(const ChristmasVehicle&) const = default;
};

namespace VehiclePresentation {
// The drawing scale at world x on a ledge whose top edge lies at `edge`: 0.5 to 1, or 0 when the
// display has too little room to show the vehicle.
double scale(ChristmasTool tool, double x, double edge, const std::vector<Rect>& displays);
}  // namespace VehiclePresentation

// The excavator arm's posture, in points at scale 1 relative to the vehicle's anchor, x along its
// facing and y downward.
struct ExcavatorPose {
    double dip = 0;
    double reach = 0;
    double angle = 0;

    static const ExcavatorPose rest;
    static const ExcavatorPose lowered;
    static const ExcavatorPose curled;
    static const ExcavatorPose lifted;
    static const ExcavatorPose swung;
    static const ExcavatorPose tipped;
    // Where the boom is mounted.
    static constexpr Point pivot{10, -19};

    Point hinge() const;
    Point elbow() const;
    Point lip() const;
    // Smootherstep from this pose to `other`; progress is clamped to 0...1 and NaN counts as 0.
    ExcavatorPose blending(const ExcavatorPose& other, double progress) const;

    bool operator==(const ExcavatorPose&) const = default;
};

// Whether a vehicle working in `span` may stand on the cell: inside the bed, 25 pt inside the
// span, exposed 12 pt above the ledge and clear of every obstacle. The one test for every move.
bool isUsableCell(const Powder& bed, ClosedInterval span, const std::vector<double>& obstacles, long long cell);

// The status line and flags the Settings window shows for the vehicle, or for none.
VehicleStatus vehicleStatus(const std::optional<ChristmasVehicle>& vehicle);

}  // namespace quill
