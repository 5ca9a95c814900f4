/*
 * Drives the vehicle's work rules directly, on a vehicle set down by hand and a bed with chosen
 * snow levels. The automatic side goes through advance, which makes one decision per call: search
 * for snow, turn, park, or take the next stage of the dig cycle. The manual side calls scoop, dump
 * and step, and deposit is tested alone as the way snow gets back into cells. These functions
 * change the vehicle and bed passed to them, and a load that leaves the ledge comes out through
 * the spill argument. The thread through the tests is that snow may move or vanish but is never
 * made.
 */
#include <gtest/gtest.h>

#include <map>

#include "christmas/VehicleFixtures.h"
#include "christmas/VehicleWork.h"

using namespace quill;
using namespace quill::test;
using Op = ChristmasVehicle::Operation;

namespace {

constexpr auto plow = ChristmasTool::plow;
constexpr auto excavator = ChristmasTool::excavator;

// Levels are written as given, with no check against a cell's capacity; the push cases rely on
// this to overfill cells. Keys must be cells of the bed, and cells not named stay empty.
Powder bedWith(const std::map<int, double>& snow) {
    Powder bed = vehicleBed();
    for (const auto& [cell, level] : snow) bed.levels[cell] = level;
    return bed;
}

}  // namespace

TEST(VehicleWork, SearchDecidesWhereToGoNext) {
    // Cells are 9 apart, so cell 20 stands at 20 * 9.
    const double x20 = 180;
    struct Case {
        const char* name;
        ChristmasTool tool;
        int cell;
        int facing;
        std::map<int, double> snow;
        std::vector<double> obstacles;
        bool animated;
        bool canSpill;
        // At 0 the vehicle has arrived at its cell; 0.6 already counts as still on its way.
        double offset;  // drawX - x(cell)
        Op op;
        int nextCell;
        int nextFacing;
        bool nearSnowman;
    };
    // Obstacles rule out cells closer than 64. With one at 180 + 60 = 240, cell 21 (189) is 51
    // away and closed, while cell 19 (171) is 69 away and open, so the plow turns. A second one at
    // 120 closes cell 19 as well, and the plow parks. Snow counts only up to the first unusable
    // cell, which is why the 5 in cell 42 does not tempt the excavator at cell 40.
    const Case cases[] = {
        {"excavator digs for 0.8 two ahead",
         excavator,
         20,
         1,
         {{20, 0.6}, {21, 0.6}, {22, 0.8}},
         {},
         true,
         true,
         0,
         Op::lowerBucket,
         20,
         1,
         false},
        {"without animation it scoops", excavator, 20, 1, {{22, 0.8}}, {}, false, true, 0, Op::scoop, 20, 1, false},
        {"a plow there drives on", plow, 20, 1, {{22, 0.8}}, {}, true, true, 0, Op::plow, 21, 1, false},
        {"0.69 is not worth it", plow, 20, 1, {{22, 0.69}}, {}, true, true, 0, Op::waiting, 20, 1, false},
        {"the run stops at an unusable cell",
         excavator,
         40,
         1,
         {{42, 5}},
         {},
         true,
         true,
         0,
         Op::waiting,
         40,
         1,
         false},
        {"snow behind: drives forward all the same", plow, 20, 1, {{10, 3}}, {}, true, true, 0, Op::plow, 21, 1, false},
        {"snow behind at the end: the excavator turns",
         excavator,
         40,
         1,
         {{38, 0.1}, {10, 3}},
         {},
         true,
         true,
         0,
         Op::turning,
         40,
         -1,
         false},
        {"a plow counts its own cell", plow, 20, 1, {{20, 1}}, {}, true, true, 0, Op::plow, 21, 1, false},
        {"end of the stretch: turns", plow, 40, 1, {{10, 3}}, {}, true, true, 0, Op::turning, 40, -1, false},
        {"turn waits until arrived", plow, 40, 1, {{10, 3}}, {}, true, true, 0.6, Op::plow, 40, 1, false},
        {"turn without animation need not arrive",
         plow,
         40,
         1,
         {{10, 3}},
         {},
         false,
         true,
         5,
         Op::turning,
         40,
         -1,
         false},
        {"obstacle ahead: turns", plow, 20, 1, {}, {x20 + 60}, true, true, 0, Op::turning, 20, -1, false},
        {"obstacle ahead and behind: parked",
         plow,
         20,
         1,
         {},
         {x20 + 60, x20 - 60},
         true,
         true,
         0,
         Op::blocked,
         20,
         1,
         true},
        {"obstacle behind only plays no part",
         plow,
         20,
         1,
         {{30, 2}},
         {x20 - 60},
         true,
         true,
         0,
         Op::plow,
         21,
         1,
         false},
        {"obstacle ahead, not arrived: waits", plow, 20, 1, {}, {x20 + 60}, true, true, 1, Op::plow, 20, 1, false},
        {"no spill room: the plow holds", plow, 20, 1, {{30, 2}}, {}, true, false, 0, Op::plow, 20, 1, false},
        {"no spill room: the excavator drives",
         excavator,
         20,
         1,
         {{30, 2}},
         {},
         true,
         false,
         0,
         Op::approach,
         21,
         1,
         false},
    };
    for (const Case& c : cases) {
        Powder bed = bedWith(c.snow);
        ChristmasVehicle v = standing(c.tool, bed, c.cell, c.facing);
        v.drawX += c.offset;
        // Each tool starts in its own driving operation, so a case that expects the same
        // operation, cell and facing shows that the vehicle held still.
        v.operation = c.tool == plow ? Op::plow : Op::approach;
        v.waitingNearSnowman = true;  // cleared first
        // Choosing to dig only sets the operation; the snow is taken by a later call, so the bed
        // must come out of the search unchanged.
        const Powder before = bed;
        std::optional<PowderSpill> spill;
        VehicleWork::advance(v, bed, c.obstacles, c.animated, c.canSpill, spill);
        EXPECT_EQ(v.operation, c.op) << c.name;
        EXPECT_EQ(v.cell, c.nextCell) << c.name;
        EXPECT_EQ(v.facing, c.nextFacing) << c.name;
        EXPECT_EQ(v.waitingNearSnowman, c.nearSnowman) << c.name;
        EXPECT_EQ(bed, before) << c.name;
        EXPECT_FALSE(spill) << c.name;
    }

    // No usable neighbour at all: blocked, not parked.
    Powder narrow = vehicleBed({{155, 205}});
    // The span 155 to 205 leaves 25 on both sides only at x 180, so cell 20 is the one cell the
    // plow can use.
    ChristmasVehicle v = standing(plow, narrow, 20);
    v.operation = Op::waiting;
    std::optional<PowderSpill> spill;
    VehicleWork::advance(v, narrow, {}, true, true, spill);
    EXPECT_EQ(v.operation, Op::blocked);
    // With no obstacle on the ledge the lack of room comes from the window, so the snowman flag
    // must stay off.
    EXPECT_FALSE(v.waitingNearSnowman);
}

TEST(VehicleWork, DigCycle) {
    struct Case {
        const char* name;
        Op op;
        bool animated;
        bool canSpill;
        double bucket;
        double offset;
        Op next;
        bool spills;
        double bucketAfter;
    };
    // Each case makes a single call, so the table reads as the steps of one cycle: lower, scoop,
    // lift, swing, dump, return, approach. Without animation it shortens to scoop, dump, approach,
    // and the scoop no longer waits for the vehicle to arrive. The bucket holds 8, so the scoop
    // takes 5 from cell 20 and 3 from cell 21. A full spill list holds an animated dump back with
    // its load kept, but does not stop one without animation, whose snow simply vanishes.
    const Case cases[] = {
        {"lower", Op::lowerBucket, true, true, 0, 0, Op::scoop, false, 0},
        {"scoop waits to arrive", Op::scoop, true, true, 0, 0.6, Op::scoop, false, 0},
        {"scoop fills and lifts", Op::scoop, true, true, 0, 0, Op::liftBucket, false, 8},
        {"scoop without animation dumps", Op::scoop, false, true, 0, 3, Op::dump, false, 8},
        {"lift", Op::liftBucket, true, true, 8, 0, Op::swingBucket, false, 8},
        {"swing", Op::swingBucket, true, true, 8, 0, Op::dump, false, 8},
        {"dump held while spills are full", Op::dump, true, false, 8, 0, Op::holdDump, false, 8},
        {"held dump goes once there is room", Op::holdDump, true, true, 8, 0, Op::returnBucket, true, 0},
        {"empty bucket: no spill", Op::dump, true, true, 0, 0, Op::returnBucket, false, 0},
        {"without animation the load vanishes", Op::dump, false, false, 8, 0, Op::approach, false, 0},
        {"return", Op::returnBucket, true, true, 0, 0, Op::approach, false, 0},
    };
    for (const Case& c : cases) {
        Powder bed = bedWith({{20, 5}, {21, 5}, {22, 5}});
        ChristmasVehicle v = standing(excavator, bed, 20);
        v.drawX += c.offset;
        v.drawScale = 0.8;
        v.operation = c.op;
        v.bucket = c.bucket;
        // A loaded bucket carries the cell its load belongs to, and an empty one must carry none;
        // the check at the end of the loop holds every emptying path to that.
        if (c.bucket > 0) v.pickupCell = 22;
        std::optional<PowderSpill> spill;
        VehicleWork::advance(v, bed, {}, c.animated, c.canSpill, spill);
        EXPECT_EQ(v.operation, c.next) << c.name;
        EXPECT_DOUBLE_EQ(v.bucket, c.bucketAfter) << c.name;
        EXPECT_EQ(spill.has_value(), c.spills) << c.name;
        if (c.bucketAfter == 0) {
            EXPECT_FALSE(v.pickupCell) << c.name;
        }
    }

    // The dumped load falls from the tipped bucket's lip, scaled and along the facing.
    Powder bed = vehicleBed();
    ChristmasVehicle v = standing(excavator, bed, 20, -1);
    v.drawScale = 0.5;
    v.bucket = 6;
    v.operation = Op::dump;
    std::optional<PowderSpill> spill;
    VehicleWork::advance(v, bed, {}, true, true, spill);
    ASSERT_TRUE(spill);
    EXPECT_EQ(spill->source, vehicleLedge);
    // The tipped lip is 37.5 ahead and 21 up at full size. At scale 0.5 and facing left the clump
    // starts at about 180 - 18.75 = 161.25, and at about 100 - 11.5 = 88.5, which includes 1 more
    // above the edge.
    EXPECT_NEAR(spill->origin.x, 180 - 37.500606781091015 * 0.5, 1e-9);
    EXPECT_NEAR(spill->origin.y, 100 - (21.00619976320064 * 0.5 + 1), 1e-9);
    EXPECT_EQ(spill->sourceEdge, 100);
    EXPECT_EQ(spill->drift, -21);
    EXPECT_EQ(spill->width, 12.5);
    // The drawing scale shrinks where the clump starts but not the amount of snow: the whole load
    // of 6 leaves.
    EXPECT_EQ(spill->mass, 6);
    EXPECT_TRUE(spill->softPowder);
    EXPECT_FALSE(spill->windborne || spill->dragged);

    // After digging at the end of its stretch with nowhere to go it is parked only near an obstacle.
    Powder narrow = vehicleBed({{155, 205}});
    ChristmasVehicle parked = standing(excavator, narrow, 20);
    // The next cell would be at 189. An obstacle at 180 + 72 = 252 is 63 from it, inside the limit
    // of 64, so the obstacle is to blame; one step further, at 253, it is exactly 64 away and no
    // longer counts.
    VehicleWork::afterExcavation(parked, narrow, {180 + 72});
    EXPECT_EQ(parked.operation, Op::blocked);
    EXPECT_TRUE(parked.waitingNearSnowman);
    // Starts from a new vehicle so that the flag set by the first call cannot carry over.
    parked = standing(excavator, narrow, 20);
    VehicleWork::afterExcavation(parked, narrow, {180 + 73});
    EXPECT_FALSE(parked.waitingNearSnowman);
}

TEST(VehicleWork, ScoopAndDumpMoveSnowWithoutMakingAny) {
    // Automatic scoop: 5 and 5 fill the bucket; the third cell is not touched.
    Powder bed = bedWith({{20, 5}, {21, 5}, {22, 5}});
    ChristmasVehicle v = standing(excavator, bed, 20);
    // The last argument picks the reach: true starts at the vehicle's own cell, false starts two
    // cells ahead.
    VehicleWork::scoop(v, bed, {}, true);
    EXPECT_EQ(v.bucket, 8);
    // Cell 20 gives all of its 5, and cell 21 gives only the 3 still missing from 8.
    EXPECT_EQ(bed.levels[21], 2);
    EXPECT_EQ(bed.levels[22], 5);
    // The pickup cell is the one two ahead, whichever cells the snow came from; here cell 22 gave
    // nothing.
    EXPECT_EQ(v.pickupCell, 22);
    EXPECT_EQ(v.arm, 1);

    // A bucket that holds anything is not filled again.
    VehicleWork::scoop(v, bed, {}, true);
    EXPECT_EQ(bed.levels[22], 5);

    // By hand it reaches two and three ahead; a leading unusable cell stops the run.
    bed = bedWith({{20, 5}, {22, 1}, {23, 2}});
    v = standing(excavator, bed, 20);
    VehicleWork::scoop(v, bed, {}, false);
    // Cells 22 and 23 give 1 + 2, and the 5 under the vehicle stays where it is.
    EXPECT_EQ(v.bucket, 3);
    EXPECT_EQ(bed.levels[20], 5);
    bed = bedWith({{40, 3}, {41, 3}});
    // Two ahead of cell 39 is cell 41, beyond the last usable cell. The run ends before it starts,
    // and the snow in cell 40 is out of reach because it is only one ahead.
    v = standing(excavator, bed, 39);
    VehicleWork::scoop(v, bed, {}, false);
    EXPECT_EQ(v.bucket, 0);
    EXPECT_FALSE(v.pickupCell);
    // The arm goes down even when the scoop comes up empty.
    EXPECT_EQ(v.arm, 1);

    // Facing left the pickup cell is two to the left, even when the run ends on the bed's edge.
    bed = bedWith({{4, 3}});
    v = standing(excavator, bed, 4, -1);
    VehicleWork::scoop(v, bed, {}, true);
    EXPECT_EQ(v.bucket, 3);
    // Cell 2 is itself unusable, so the pickup cell is worked out from the position and facing and
    // is not checked for use.
    EXPECT_EQ(v.pickupCell, 2);

    // Manual dump: targets two ahead (room 2), three ahead (room 1), one ahead (full).
    bed = vehicleBed();
    bed.levels[21] = Powder::capacity(21);
    bed.levels[22] = Powder::capacity(22) - 2;
    bed.levels[23] = Powder::capacity(23) - 1;
    v = standing(excavator, bed, 20);
    v.bucket = 6;
    v.pickupCell = 22;
    const double before = total(bed) + v.bucket;
    VehicleWork::dump(v, bed, {});
    // Of the load of 6, 2 goes two ahead, 1 goes three ahead and the full cell takes none, so 3
    // stays in the bucket.
    EXPECT_NEAR(v.bucket, 3, 1e-12);
    // Snow is still on board, so the place it should go back to must be kept.
    EXPECT_EQ(v.pickupCell, 22);
    EXPECT_NEAR(bed.levels[22], Powder::capacity(22), 1e-12);
    EXPECT_NEAR(bed.levels[23], Powder::capacity(23), 1e-12);
    EXPECT_NEAR(total(bed) + v.bucket, before, 1e-9);

    // Emptied by hand: the pickup cell goes.
    bed = vehicleBed();
    v = standing(excavator, bed, 20);
    v.bucket = 2;
    v.pickupCell = 22;
    VehicleWork::dump(v, bed, {});
    EXPECT_EQ(v.bucket, 0);
    EXPECT_FALSE(v.pickupCell);
    // The cell two ahead is filled first and has room for all of it, so the others get nothing.
    EXPECT_EQ(bed.levels[22], 2);
}

TEST(VehicleWork, DepositSkipsCoveredCellsAndNeverOverfills) {
    Powder bed = vehicleBed({{10, 390}}, {Rect(175, 50, 10, 60)});  // covers cell 20
    bed.levels[21] = Powder::capacity(21) - 0.5;
    // Cells are filled in the order given. The covered cell and the numbers outside the bed are
    // skipped without ending the run, and the return value is what was actually placed, so a
    // caller can keep the rest.
    const double placed = VehicleWork::deposit(10, {20, 21, 22, -3, 999}, bed);
    EXPECT_EQ(bed.levels[20], 0);
    EXPECT_NEAR(bed.levels[21], Powder::capacity(21), 1e-12);
    EXPECT_NEAR(bed.levels[22], Powder::capacity(22), 1e-12);
    EXPECT_NEAR(placed, 0.5 + Powder::capacity(22), 1e-12);
    EXPECT_EQ(VehicleWork::deposit(-2, {22}, bed), 0);
}

TEST(VehicleWork, ManualStepAndPlowPush) {
    struct Case {
        const char* name;
        ChristmasTool tool;
        int cell;
        int direction;
        std::map<int, double> snow;
        int nextCell;
        int nextFacing;
        std::map<int, double> after;
    };
    const double c26 = Powder::capacity(26);
    // From cell 20 going right, n is 21, the pushed cell m is 23 and the targets are 24 to 26. In
    // the "no room ahead" case only cell 26 can take snow: it accepts its full capacity, and cell
    // 23 keeps the 1 left over. From cell 37, m is the last usable cell, 40, and all targets lie
    // beyond it, so nothing moves. Only the sign of the direction counts: -7 moves one cell left.
    const Case cases[] = {
        // Cell n + 2d is pushed into n + 3d, n + 4d, n + 5d.
        {"plow pushes ahead", plow, 20, 1, {{23, 3}}, 21, 1, {{23, 0}, {24, 3}}},
        {"a full cell passes it on", plow, 20, 1, {{23, 3}, {24, Powder::capacity(24)}}, 21, 1, {{23, 0}, {25, 3}}},
        {"left", plow, 20, -1, {{17, 3}}, 19, -1, {{17, 0}, {16, 3}}},
        {"negative direction of any size is left", plow, 20, -7, {{17, 3}}, 19, -1, {{17, 0}, {16, 3}}},
        {"no room ahead: m keeps the rest",
         plow,
         20,
         1,
         {{23, c26 + 1}, {24, 100}, {25, 100}, {26, 0}},
         21,
         1,
         {{23, 1}, {26, c26}}},
        {"no usable target: m keeps all", plow, 37, 1, {{40, 3}}, 38, 1, {{40, 3}}},
        {"m unusable: nothing pushed", plow, 38, 1, {{41, 3}}, 39, 1, {{41, 3}}},
        {"excavator pushes nothing", excavator, 20, 1, {{23, 3}}, 21, 1, {{23, 3}}},
        {"n unusable: no move, no turn", plow, 40, 1, {{41, 3}}, 40, 1, {{41, 3}}},
        {"", plow, firstUsable, -1, {}, firstUsable, 1, {}},
    };
    for (const Case& c : cases) {
        Powder bed = bedWith(c.snow);
        // Every vehicle starts facing right, so the cases going left also show the turn, and the
        // refused step at the first usable cell shows that facing changes only when the move does.
        ChristmasVehicle v = standing(c.tool, bed, c.cell);
        const double before = total(bed);
        VehicleWork::step(v, c.direction, bed, {});
        EXPECT_EQ(v.cell, c.nextCell) << c.name;
        EXPECT_EQ(v.facing, c.nextFacing) << c.name;
        for (const auto& [cell, level] : c.after) EXPECT_NEAR(bed.levels[cell], level, 1e-12) << c.name << " " << cell;
        // The table lists only the cells of interest; the total catches snow lost or gained
        // elsewhere in the bed.
        EXPECT_NEAR(total(bed), before, 1e-9) << c.name;
    }
}
