/*
 * Runs the vehicle as a state machine in which advance replaces a finished operation with the next
 * one. The excavator goes from approach through lowering, scooping, lifting, swinging and dumping
 * to the bucket's return, then on to a neighbouring cell; the plow drives and turns. Both use
 * search to find snow and choose the way. The manual step, scoop and dump leave the operation
 * alone, and manual moves of snow onto the bed go through deposit, which reports what found room.
 */
#include "christmas/VehicleWork.h"

#include <algorithm>
#include <cmath>

namespace quill::VehicleWork {

namespace {

using Operation = ChristmasVehicle::Operation;

// The cell spacing plus the clearance: an obstacle this close ahead stops the vehicle.
constexpr double obstacleLookahead = Powder::spacing + ChristmasVehicle::snowmanClearance;

// Tests against the vehicle's own span, so a scan that stops at the first unusable cell does not
// cross into another span.
bool usable(const ChristmasVehicle& v, const Powder& bed, const std::vector<double>& obstacles, long long cell) {
    return isUsableCell(bed, v.span, obstacles, cell);
}

double level(const Powder& bed, long long cell) {
    return bed.hasCell(cell) ? bed.levels[static_cast<std::size_t>(cell)] : 0;
}

// The cell is changed first and drawX follows, so animated work has to wait until the two are
// within half a unit.
bool arrived(const ChristmasVehicle& v, const Powder& bed) {
    return bed.hasCell(v.cell) && std::abs(bed.x(v.cell) - v.drawX) < 0.5;
}

Operation driving(ChristmasTool tool) { return tool == ChristmasTool::plow ? Operation::plow : Operation::approach; }

// Only the facing changes; the cell stays, and the next search looks the new way.
void turn(ChristmasVehicle& v) {
    v.facing = -v.facing;
    v.operation = Operation::turning;
}

// Places the clump at the tipped bucket's lip, mirrored by the facing and scaled like the vehicle.
// It takes the whole load as mass, so the caller has to empty the bucket afterwards.
PowderSpill dumpSpill(const ChristmasVehicle& v, const Powder& bed) {
    const Point lip = ExcavatorPose::tipped.lip();
    const double s = v.drawScale;
    const double f = v.facing;
    PowderSpill spill;
    spill.source = bed.ledge.id;
    spill.origin = {v.drawX + lip.x * f * s, bed.ledge.frame.minY() - (-lip.y * s + 1)};
    spill.sourceEdge = bed.ledge.frame.minY();
    spill.drift = 42 * f * s;
    spill.width = 25 * s;
    spill.mass = v.bucket;
    spill.softPowder = true;
    return spill;
}

// The checks run in order of urgency: an obstacle ahead, snow within the excavator's reach, no
// free neighbour, then snow farther away. Returning without a new operation means the same check
// is repeated after the next wait.
void search(ChristmasVehicle& v, Powder& bed, const std::vector<double>& obstacles, bool animated, bool canSpill) {
    const bool plow = v.tool == ChristmasTool::plow;
    if (plow && animated && !canSpill) return;
    const long long c = v.cell;
    const int f = v.facing;
    const bool front = usable(v, bed, obstacles, c + f);
    const bool back = usable(v, bed, obstacles, c - f);
    const double x = bed.x(static_cast<int>(std::clamp<long long>(c, 0, Powder::maxCells)));

    const bool obstacleAhead = std::ranges::any_of(obstacles, [&](double o) {
        // Multiplying by the facing makes ahead positive: at x 100 facing left, an obstacle at 90
        // gives 10 and one at 110 gives -10.
        const double ahead = (o - x) * f;
        return ahead >= 0 && ahead < obstacleLookahead;
    });
    if (obstacleAhead && !front) {
        if (animated && !arrived(v, bed)) return;
        if (back) {
            turn(v);
        } else {
            v.waitingNearSnowman = true;
            v.operation = Operation::blocked;
        }
        return;
    }

    if (!plow) {
        // Looks at the same three cells an automatic scoop takes from. This comes before the
        // blocked check, so an excavator with no free neighbour can still dig where it stands.
        for (int k = 0; k < 3 && usable(v, bed, obstacles, c + k * f); ++k) {
            if (level(bed, c + k * f) >= ChristmasVehicle::snowThreshold) {
                v.operation = animated ? Operation::lowerBucket : Operation::scoop;
                return;
            }
        }
    }

    if (!front && !back) {
        v.operation = Operation::blocked;
        return;
    }

    bool found = false;
    // Scans to the lower end of the usable run and then to the upper end, stopping at the first
    // cell with enough snow.
    for (long long i = c - 1; !found && usable(v, bed, obstacles, i); --i) {
        found = level(bed, i) >= ChristmasVehicle::snowThreshold;
    }
    // The excavator has already tested its own cell above, so only the plow needs this.
    if (!found && plow) found = level(bed, c) >= ChristmasVehicle::snowThreshold;
    for (long long i = c + 1; !found && usable(v, bed, obstacles, i); ++i) {
        found = level(bed, i) >= ChristmasVehicle::snowThreshold;
    }

    if (!found) {
        v.operation = Operation::waiting;
    } else if (front) {
        // Drives on while the front is free, even if the snow lies behind. With cells 0 to 9, at
        // cell 4 facing right and snow at 1, it goes on to 9 and turns there.
        v.cell = static_cast<int>(c + f);
        v.operation = driving(v.tool);
    } else if (!(animated && !arrived(v, bed))) {
        turn(v);
    }
}

}  // namespace

void advance(ChristmasVehicle& v, Powder& bed, const std::vector<double>& obstacles, bool animated, bool canSpill,
             std::optional<PowderSpill>& spill) {
    v.waitingNearSnowman = false;
    if (!v.operation) return;
    switch (*v.operation) {
        case Operation::lowerBucket:
            v.operation = Operation::scoop;
            return;
        case Operation::scoop:
            // The bucket must not take snow before the drawn vehicle has reached its cell.
            if (animated && !arrived(v, bed)) return;
            scoop(v, bed, obstacles, true);
            if (v.bucket > 0) {
                v.operation = animated ? Operation::liftBucket : Operation::dump;
            } else {
                // Nothing was taken, so the dig cycle is cut short and the next step searches
                // again.
                v.operation = Operation::approach;
            }
            return;
        case Operation::liftBucket:
            v.operation = Operation::swingBucket;
            return;
        case Operation::swingBucket:
            v.operation = Operation::dump;
            return;
        case Operation::dump:
        case Operation::holdDump:
            if (animated && !canSpill) {
                // The load stays in the bucket, and this case is tried again after each wait until
                // a clump can be taken.
                v.operation = Operation::holdDump;
            } else if (animated) {
                if (v.bucket > 0) spill = dumpSpill(v, bed);
                v.bucket = 0;
                v.pickupCell = std::nullopt;
                v.operation = Operation::returnBucket;
            } else {
                // Without animation the load vanishes instead of falling.
                v.bucket = 0;
                v.pickupCell = std::nullopt;
                afterExcavation(v, bed, obstacles);
            }
            return;
        case Operation::returnBucket:
            afterExcavation(v, bed, obstacles);
            return;
        case Operation::plow:
        case Operation::approach:
        case Operation::turning:
        case Operation::waiting:
        case Operation::blocked:
            search(v, bed, obstacles, animated, canSpill);
            return;
    }
}

// Moves on without looking for snow, which is left to the next search. A turn is chosen only if
// the front is unusable, and blocked only if both sides are.
void afterExcavation(ChristmasVehicle& v, const Powder& bed, const std::vector<double>& obstacles) {
    const long long c = v.cell;
    const int f = v.facing;
    if (usable(v, bed, obstacles, c + f)) {
        v.cell = static_cast<int>(c + f);
        v.operation = Operation::approach;
    } else if (usable(v, bed, obstacles, c - f)) {
        turn(v);
    } else {
        v.operation = Operation::blocked;
        const double x = bed.x(static_cast<int>(std::clamp<long long>(c, 0, Powder::maxCells)));
        // Both sides are unusable here, so an obstacle in either direction counts.
        v.waitingNearSnowman =
            std::ranges::any_of(obstacles, [&](double o) { return std::abs(o - x) < obstacleLookahead; });
    }
}

// A direction of 0 counts as right. If the next cell is unusable nothing changes, not even the
// facing.
void step(ChristmasVehicle& v, int direction, Powder& bed, const std::vector<double>& obstacles) {
    const int d = direction < 0 ? -1 : 1;
    const long long n = static_cast<long long>(v.cell) + d;
    if (!usable(v, bed, obstacles, n)) return;
    v.facing = d;
    if (v.tool == ChristmasTool::plow) {
        // From cell 10 going right, the plow steps to 11 and pushes the snow of cell 13 into 14,
        // 15 and 16. What finds no room stays in 13.
        const long long m = n + 2 * d;
        if (usable(v, bed, obstacles, m)) {
            std::vector<int> targets;
            for (int k = 3; k <= 5; ++k) {
                if (usable(v, bed, obstacles, n + k * d)) targets.push_back(static_cast<int>(n + k * d));
            }
            auto& snow = bed.levels[static_cast<std::size_t>(m)];
            snow -= deposit(snow, targets, bed);
        }
    }
    v.cell = static_cast<int>(n);
}

void scoop(ChristmasVehicle& v, Powder& bed, const std::vector<double>& obstacles, bool automatic) {
    if (v.bucket != 0) return;
    const long long c = v.cell;
    const int f = v.facing;
    std::vector<long long> run;
    // At cell 10 facing right, automatic work takes from 10, 11 and 12, a scoop by hand from 12
    // and 13.
    const std::vector<int> offsets = automatic ? std::vector<int>{0, 1, 2} : std::vector<int>{2, 3};
    for (int k : offsets) {
        // Stops at the first unusable cell, so the bucket does not reach across a gap.
        if (!usable(v, bed, obstacles, c + k * f)) break;
        run.push_back(c + k * f);
    }
    if (!run.empty()) {
        double load = 0;
        for (long long cell : run) {
            auto& snow = bed.levels[static_cast<std::size_t>(cell)];
            const double take = std::min(ChristmasVehicle::bucketCapacity - load, snow);
            if (take > 0) {
                snow -= take;
                load += take;
                // Always two cells ahead, whichever cell gave the snow. It may lie outside the
                // bed, as stop uses it only to measure distance.
                v.pickupCell = static_cast<int>(c + 2 * f);
            }
        }
        v.bucket = load;
    }
    // Set even if no snow was taken; the driver's advance lets it fall back to 0.
    v.arm = 1;
}

void dump(ChristmasVehicle& v, Powder& bed, const std::vector<double>& obstacles) {
    const long long c = v.cell;
    const int f = v.facing;
    std::vector<int> targets;
    for (int k : {2, 3, 1}) {
        if (usable(v, bed, obstacles, c + k * f)) targets.push_back(static_cast<int>(c + k * f));
    }
    v.bucket -= deposit(v.bucket, targets, bed);
    // While some load remains the pickup cell is kept, because stop needs it to give the load
    // back.
    if (v.bucket <= 0) v.pickupCell = std::nullopt;
    v.arm = 1;
}

double deposit(double amount, const std::vector<int>& cells, Powder& bed) {
    if (!(amount > 0)) return 0;
    double remaining = amount;
    for (int cell : cells) {
        if (!(remaining > 0)) break;
        if (!bed.hasCell(cell)) continue;
        if (!bed.ledge.exposes(Point{bed.x(cell), bed.ledge.frame.minY() - 1}, 0)) continue;
        auto& snow = bed.levels[static_cast<std::size_t>(cell)];
        // A cell already over its capacity takes nothing and loses nothing. With a capacity of 8
        // and a level of 5, an amount of 4 puts 3 here and leaves 1 for the next cell.
        const double put = std::min(remaining, std::max(Powder::capacity(cell) - snow, 0.0));
        snow += put;
        remaining -= put;
    }
    return amount - remaining;
}

}  // namespace quill::VehicleWork
