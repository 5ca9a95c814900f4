/*
 * Checks the vehicle rules that need no running driver: how far a vehicle is shrunk to fit a
 * display, where the excavator's arm joints lie, how poses blend, which cells a vehicle may stand
 * on and what status it reports. The tests hand plain values to these functions and compare the
 * results, so they share no state and can run in any order. Three of them walk a table of cases
 * and print the case name when an expectation fails. Computed coordinates get a small tolerance,
 * while flags, messages and whole poses must match exactly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "christmas/ChristmasVehicle.h"
#include "christmas/VehicleFixtures.h"

using namespace quill;
using namespace quill::test;

namespace {

// Ordered comparisons with this value are false, so a range check that only looks for "too small"
// or "too large" would let it through.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

double distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

TEST(ChristmasVehicle, PresentationScaleShrinksToTheRoomAndGivesUpBelowHalf) {
    const std::vector<Rect> screen{Rect(0, 0, 1000, 800)};
    struct Case {
        const char* name;
        ChristmasTool tool;
        double x;
        double edge;
        // A point outside the listed displays gives 0, but an empty list sets no limit at all and
        // gives 1.
        std::vector<Rect> displays;
        double scale;
    };
    // The scale is the smaller of the fits in height and width, at most 1. Upward the plow needs
    // 38 and the excavator 54, with 2 kept free: an edge at 38 leaves 36, hence 36/38 and 36/54.
    // Sideways the plow needs 42 with 1 kept free: x 30 leaves 29, hence 29/42, while x 20 leaves
    // 19, and 19/42 is below half, so the result is 0. With x 30 and edge 25, 23/38 is less than
    // 29/42 and wins.
    const Case cases[] = {
        {"plow under the top", ChristmasTool::plow, 500, 38, screen, 36.0 / 38},
        {"excavator under the top", ChristmasTool::excavator, 500, 38, screen, 36.0 / 54},
        {"plow near the left", ChristmasTool::plow, 30, 400, screen, 29.0 / 42},
        {"plow too near the left", ChristmasTool::plow, 20, 400, screen, 0},
        {"excavator too near the right", ChristmasTool::excavator, 977, 400, screen, 0},
        {"narrow on both: the smaller", ChristmasTool::plow, 30, 25, screen, 23.0 / 38},
        {"ample room", ChristmasTool::excavator, 500, 400, screen, 1},
        {"outside every display", ChristmasTool::plow, 1500, 400, screen, 0},
        {"no displays", ChristmasTool::plow, 1500, 400, {}, 1},
        {"second display holds it", ChristmasTool::plow, 1500, 400, {screen[0], Rect(1000, 0, 1000, 800)}, 1},
        {"x not a number", ChristmasTool::plow, notANumber, 400, screen, 0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(VehiclePresentation::scale(c.tool, c.x, c.edge, c.displays), c.scale, 1e-12) << c.name;
    }
}

TEST(ChristmasVehicle, ExcavatorPoseGeometry) {
    // y grows downward, so a negative y lies above the ledge: lowering the bucket takes the hinge
    // from -25 to -8.
    EXPECT_DOUBLE_EQ(ExcavatorPose::rest.hinge().x, 26);
    EXPECT_DOUBLE_EQ(ExcavatorPose::rest.hinge().y, -25);
    EXPECT_NEAR(ExcavatorPose::lowered.hinge().x, 26.2, 1e-12);
    EXPECT_NEAR(ExcavatorPose::lowered.hinge().y, -8, 1e-12);
    EXPECT_NEAR(ExcavatorPose::tipped.lip().x, 37.500606781091015, 1e-12);
    EXPECT_NEAR(ExcavatorPose::tipped.lip().y, -21.00619976320064, 1e-12);

    // Within reach the elbow joins a boom of 26 and a stick of 24.
    for (const ExcavatorPose& pose : {ExcavatorPose::rest, ExcavatorPose::lowered, ExcavatorPose::curled,
                                      ExcavatorPose::lifted, ExcavatorPose::swung, ExcavatorPose::tipped}) {
        // Both lengths are needed to pin the elbow down; one alone would accept a point anywhere
        // on a circle around one end.
        EXPECT_NEAR(distance(pose.elbow(), ExcavatorPose::pivot), 26, 1e-9);
        EXPECT_NEAR(distance(pose.elbow(), pose.hinge()), 24, 1e-9);
    }

    // Out of reach (more than 50 from the pivot) the arm lies stretched toward the hinge.
    const ExcavatorPose far{0, 40, 0};
    const Point h = far.hinge();
    const double length = distance(h, ExcavatorPose::pivot);
    // The formula below holds only beyond 26 + 24 = 50, so the test stops here if this pose is
    // ever within reach.
    ASSERT_GT(length, 50);
    // This is (length squared + 26 squared - 24 squared) / (2 * length), where the two squares
    // differ by 100. At length 50 it gives 2600 / 100 = 26, the boom itself, so the elbow does not
    // jump as the arm leaves its reach. Beyond 50 the sideways part would be the root of a
    // negative number, so the elbow stays on the line.
    const double a = (length * length + 100) / (2 * length);
    const Point e = far.elbow();
    EXPECT_NEAR(e.x, ExcavatorPose::pivot.x + a * (h.x - ExcavatorPose::pivot.x) / length, 1e-9);
    EXPECT_NEAR(e.y, ExcavatorPose::pivot.y + a * (h.y - ExcavatorPose::pivot.y) / length, 1e-9);

    // A hinge on the pivot still gives a finite elbow.
    const ExcavatorPose folded{6.0 / 17, (10 - 26 + 5 * 6.0 / 17) / 1.3, 0};
    // The distance from pivot to hinge is about 0 here, and dividing by it as above would give an
    // infinite or undefined position.
    EXPECT_TRUE(folded.elbow().isFinite());
}

TEST(ChristmasVehicle, PoseBlendingClampsProgress) {
    const ExcavatorPose from = ExcavatorPose::rest;
    const ExcavatorPose to = ExcavatorPose::tipped;
    // Progress below 0 or not a number counts as 0 and progress above 1 counts as 1, and both ends
    // return the pose itself without rounding.
    EXPECT_EQ(from.blending(to, -1), from);
    EXPECT_EQ(from.blending(to, notANumber), from);
    EXPECT_EQ(from.blending(to, 2), to);
    const ExcavatorPose half = from.blending(to, 0.5);
    EXPECT_NEAR(half.dip, -0.125, 1e-12);
    EXPECT_NEAR(half.reach, 4.5, 1e-12);
    EXPECT_NEAR(half.angle, 0.675, 1e-12);
}

TEST(ChristmasVehicle, UsableCells) {
    // Cell 5 lies at x 45: the span edge cases put it 24.9 and 25 inside an end.
    const Powder open = vehicleBed();
    // The occluder spans x 40 to 50 and y 60 to 110, so it lies across the ledge's edge at y 100
    // right where cell 5 stands.
    const Powder covered = vehicleBed({{10, 390}}, {Rect(40, 60, 10, 50)});
    struct Case {
        const char* name;
        const Powder& bed;
        ClosedInterval span;
        std::vector<double> obstacles;
        // Wider than int because the last case passes 1LL << 40, which a 32-bit cell number could
        // not hold.
        long long cell;
        bool usable;
    };
    // Both the span passed in and the ledge's own visible stretch must leave 25 on either side.
    // With 10 to 390 open, x may run from 35 to 365: cell 4 (36) and cell 40 (360) pass, cells 3
    // (27) and 41 (369) do not. Cell 2 (18) fails even with the span -100 to 500, because the
    // ledge still opens at 10. An empty name continues the case above it.
    const Case cases[] = {
        {"inside", open, {10, 390}, {}, 5, true},
        {"24.9 inside the left end", open, {20.1, 390}, {}, 5, false},
        {"25 inside the left end", open, {20, 390}, {}, 5, true},
        {"24.9 inside the right end", open, {10, 69.9}, {}, 5, false},
        {"25 inside the right end", open, {10, 70}, {}, 5, true},
        {"first and last usable", open, {10, 390}, {}, firstUsable, true},
        {"", open, {10, 390}, {}, lastUsable, true},
        {"just outside the visible stretch", open, {10, 390}, {}, firstUsable - 1, false},
        {"", open, {10, 390}, {}, lastUsable + 1, false},
        {"wider span than the ledge shows", open, {-100, 500}, {}, 2, false},
        {"covered 12 pt above", covered, {10, 390}, {}, 5, false},
        {"obstacle 63.9 away", open, {10, 390}, {45 + 63.9}, 5, false},
        {"obstacle 64 away", open, {10, 390}, {45 - 64}, 5, true},
        {"before the bed", open, {-1000, 1000}, {}, -1, false},
        {"past the bed", open, {-1000, 1000}, {}, open.count(), false},
        {"far past the bed", open, {-1000, 1000}, {}, 1LL << 40, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isUsableCell(c.bed, c.span, c.obstacles, c.cell), c.usable) << c.name << " cell " << c.cell;
    }
}

TEST(ChristmasVehicle, StatusForEachState) {
    using Op = ChristmasVehicle::Operation;
    struct Case {
        ChristmasTool tool;
        bool headroom;
        bool obscured;
        bool nearSnowman;
        std::optional<Op> op;
        VehicleStatus status;
    };
    const auto plow = ChristmasTool::plow;
    const auto excavator = ChristmasTool::excavator;
    // The order of the checks matters: a covered ledge beats missing headroom, and a nearby
    // snowman beats the operation's own text. The last flag is set for a covered or blocked
    // vehicle, but a covered one that also waits for headroom leaves it off. A vehicle with no
    // operation reads as working.
    const Case cases[] = {
        {plow, true, false, false, Op::plow, {"Waiting for room on the display", true, false}},
        {plow, true, true, false, Op::plow, {"Waiting for the ledge to clear", true, false}},
        {plow, false, true, false, Op::plow, {"Waiting for the ledge to clear", true, true}},
        {plow, false, false, true, Op::blocked, {"Parked near a snowman", true, true}},
        {plow, false, false, true, Op::waiting, {"Parked near a snowman", true, false}},
        {plow, false, false, true, std::nullopt, {"Parked near a snowman", true, false}},
        {excavator, false, false, false, Op::blocked, {"Blocked", true, true}},
        {excavator, false, false, false, Op::turning, {"Turning around", true, false}},
        {plow, false, false, false, Op::waiting, {"Waiting for fresh snow", true, false}},
        {plow, false, false, false, Op::plow, {"Plowing snow", true, false}},
        {plow, false, false, false, Op::approach, {"Plowing snow", true, false}},
        {plow, false, false, false, std::nullopt, {"Plowing snow", true, false}},
        {excavator, false, false, false, Op::approach, {"Excavating snow", true, false}},
        {excavator, false, false, false, Op::lowerBucket, {"Excavating snow", true, false}},
        {excavator, false, false, false, Op::holdDump, {"Excavating snow", true, false}},
        {excavator, false, false, false, Op::returnBucket, {"Excavating snow", true, false}},
    };
    EXPECT_EQ(vehicleStatus(std::nullopt), (VehicleStatus{"Ready", false, false}));
    for (const Case& c : cases) {
        ChristmasVehicle v;
        v.tool = c.tool;
        v.waitingForHeadroom = c.headroom;
        v.obscured = c.obscured;
        v.waitingNearSnowman = c.nearSnowman;
        v.operation = c.op;
        const VehicleStatus s = vehicleStatus(v);
        EXPECT_EQ(s, c.status) << c.status.message << " / " << s.message;
    }
}
