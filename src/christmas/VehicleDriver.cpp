/*
 * Keeps at most one vehicle and turns commands and time steps into changes of it and of the powder
 * on its ledge. Both paths work on a copy of the vehicle: refresh fits it to the ledge's present
 * frame and visible spans, updatePresentation finds its scale, and only then may work or driving
 * change the powder. VehicleWork decides which operation and cell come next, while move brings
 * drawX after the cell. A clump that falls waits in spill_ until takeSpill, and a load still in
 * the bucket goes back to the ledge through stop.
 */
#include "christmas/VehicleDriver.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "christmas/VehicleWork.h"

namespace quill {

namespace {

using Operation = ChristmasVehicle::Operation;

// A stretch narrower than this cannot hold a vehicle.
constexpr double narrowestSpan = 54;
// Pause set by refresh after it puts the vehicle on another cell.
constexpr double relocationWait = 0.15;
constexpr double cruiseSpeed = 100;
// Reaching cruise speed from rest takes 100 / 420, about 0.24 s.
constexpr double acceleration = 420;
// Without animation every work step but waiting and blocked lasts this long.
constexpr double quickStep = 0.05;
// The arm falls from 1 to 0 in half a second; a full blade load of 7 fades in about 0.4 s.
constexpr double armDecay = 2;
constexpr double bladeDecay = 17;
// Half a cell on each side, so even a blade that hardly moves covers the width of one cell.
constexpr double bladeBand = Powder::spacing / 2;
constexpr double bladeObstacleClearance = 27;
// Thinner snow stays on the ledge and makes no spill.
constexpr double bladeMinimum = 0.25;

Operation driving(ChristmasTool tool) { return tool == ChristmasTool::plow ? Operation::plow : Operation::approach; }

// The distance is exclusive, and an empty obstacle list is never near.
bool near(const std::vector<double>& obstacles, double x, double distance) {
    return std::ranges::any_of(obstacles, [&](double o) { return std::abs(o - x) < distance; });
}

}  // namespace

// Stop and reset report whether there was a vehicle beforehand; the working actions need a target
// and report what run did.
bool VehicleDriver::command(const ChristmasAction& action, std::optional<LedgeID> target, bool animated,
                            const std::vector<double>& obstacles, PowderMap& powder,
                            const std::vector<Rect>& displays) {
    switch (action.kind()) {
        case ChristmasAction::Kind::stop: {
            const bool had = vehicle_.has_value();
            stop(powder);
            return had;
        }
        case ChristmasAction::Kind::resetVehicle: {
            const bool had = vehicle_.has_value();
            resetVehicle(animated, obstacles, powder, displays);
            return had;
        }
        case ChristmasAction::Kind::move:
        case ChristmasAction::Kind::automatic:
        case ChristmasAction::Kind::scoop:
        case ChristmasAction::Kind::dump:
            return target && run(action, *target, animated, obstacles, powder, displays);
        default:
            return false;
    }
}

// Keeps the present vehicle if ledge and tool match, otherwise replaces it. Once the old vehicle
// is removed the result is true even if the new one finds no place.
bool VehicleDriver::run(const ChristmasAction& action, LedgeID target, bool animated,
                        const std::vector<double>& obstacles, PowderMap& powder, const std::vector<Rect>& displays) {
    const auto kind = action.kind();
    {
        // Checked before anything is touched, so a command for an unknown ledge or the dock leaves
        // the present vehicle alone.
        const auto found = powder.find(target);
        if (found == powder.end() || found->second.ledge.isDock) return false;
    }
    const ChristmasTool tool = action.tool().value_or(ChristmasTool::excavator);
    bool changed = false;
    if (!vehicle_ || vehicle_->ledge != target || vehicle_->tool != tool) {
        changed = vehicle_.has_value();
        stop(powder);
        // A move to the left places a new vehicle at the last usable cell instead of the first.
        const bool descending = kind == ChristmasAction::Kind::move && action.direction() < 0;
        if (!place(tool, target, descending, obstacles, powder)) return changed;
    }
    const auto found = powder.find(target);
    if (found == powder.end()) return true;

    // The copies are taken after stop, which may just have put a load back on this same ledge. If
    // refresh fails they are dropped, and the next advance repeats the check and stores its
    // outcome.
    ChristmasVehicle v = *vehicle_;
    Powder bed = found->second;
    if (!refresh(v, bed, obstacles)) return true;
    updatePresentation(v, bed, displays);
    // Without headroom a manual action is dropped, but an automatic one is kept as a driving
    // operation that starts once the vehicle fits.
    if (v.waitingForHeadroom) {
        if (kind == ChristmasAction::Kind::automatic) v.operation = driving(tool);
        vehicle_ = v;
        return true;
    }

    // A manual action ends automatic work, because advance calls VehicleWork only while an
    // operation is set.
    v.operation = std::nullopt;
    switch (kind) {
        case ChristmasAction::Kind::move:
            VehicleWork::step(v, action.direction(), bed, obstacles);
            break;
        case ChristmasAction::Kind::automatic:
            // A load scooped by hand is lifted, swung and dumped first, since scoop refuses a
            // bucket that is not empty.
            v.operation = tool == ChristmasTool::excavator && v.bucket > 0 ? Operation::liftBucket : driving(tool);
            break;
        case ChristmasAction::Kind::scoop:
            VehicleWork::scoop(v, bed, obstacles, false);
            break;
        case ChristmasAction::Kind::dump:
            VehicleWork::dump(v, bed, obstacles);
            break;
        default:
            break;
    }
    if (animated) {
        // A wait of 0 lets the next free advance act at once; lifting still takes its full
        // interval.
        v.wait = v.operation == Operation::liftBucket ? ChristmasVehicle::interval(Operation::liftBucket) : 0;
    } else {
        v.wait = 0;
        v.drawX = bed.x(v.cell);
    }
    vehicle_ = v;
    found->second = std::move(bed);
    return true;
}

// Takes the first span in list order that is wide enough and has a usable cell. Descending
// reverses only the cells: of 10 cells it tries 9 first, then 8. With no usable cell vehicle_
// stays as it was.
bool VehicleDriver::place(ChristmasTool tool, LedgeID target, bool descending, const std::vector<double>& obstacles,
                          PowderMap& powder) {
    const auto found = powder.find(target);
    if (found == powder.end()) return false;
    const Powder& bed = found->second;
    const int n = bed.count();
    for (const ClosedInterval& span : bed.ledge.visible) {
        if (!(span.length() >= narrowestSpan)) continue;
        for (int k = 0; k < n; ++k) {
            const int cell = descending ? n - 1 - k : k;
            if (!isUsableCell(bed, span, obstacles, cell)) continue;
            ChristmasVehicle v;
            v.tool = tool;
            v.ledge = target;
            v.frame = bed.ledge.frame;
            v.span = span;
            v.cell = cell;
            v.drawX = bed.x(cell);
            v.facing = descending ? -1 : 1;
            vehicle_ = v;
            return true;
        }
    }
    return false;
}

// Starts automatic work afresh with the same tool on the same ledge. Stopping first makes run
// place a new vehicle instead of carrying on with the old one.
void VehicleDriver::resetVehicle(bool animated, const std::vector<double>& obstacles, PowderMap& powder,
                                 const std::vector<Rect>& displays) {
    if (!vehicle_) return;
    ChristmasVehicle old = *vehicle_;
    stop(powder);
    run(ChristmasAction::automatic(old.tool), old.ledge, animated, obstacles, powder, displays);
    if (vehicle_) return;
    // No place was found, so the old vehicle returns as obscured. Its bucket must be empty because
    // stop has already given the load back; keeping it would double the snow.
    old.bucket = 0;
    old.pickupCell = std::nullopt;
    old.operation = Operation::waiting;
    old.obscured = true;
    vehicle_ = old;
}

// The vehicle is cleared before the early return, so it goes even when there is no load or no
// ledge to take it.
void VehicleDriver::stop(PowderMap& powder) {
    if (!vehicle_) return;
    const ChristmasVehicle v = *vehicle_;
    vehicle_ = std::nullopt;
    const auto found = powder.find(v.ledge);
    if (!v.pickupCell || found == powder.end() || !(v.bucket > 0)) return;
    Powder& bed = found->second;
    const long long pickup = *v.pickupCell;
    std::vector<int> order(static_cast<std::size_t>(bed.count()));
    std::iota(order.begin(), order.end(), 0);
    // Nearest cells come first, and the stable sort puts the lower index first on a tie: around
    // pickup cell 5 the order is 5, 4, 6, 3, 7.
    std::ranges::stable_sort(order, {}, [&](int i) { return std::abs(i - pickup); });
    // What finds no room is lost; no cell goes over its capacity.
    VehicleWork::deposit(v.bucket, order, bed);
}

// There is room for one clump, so a newer one replaces one not yet taken. Stop leaves it alone,
// and it can still be fetched after the vehicle is gone.
std::optional<PowderSpill> VehicleDriver::takeSpill() {
    std::optional<PowderSpill> spill = spill_;
    spill_ = std::nullopt;
    return spill;
}

// Tries the present cell first and keeps it if the vehicle's full margin fits there. Only when it
// does not fit is the nearest usable cell of a wide enough span taken.
bool VehicleDriver::refresh(ChristmasVehicle& v, const Powder& bed, const std::vector<double>& obstacles) {
    const Rect& frame = bed.ledge.frame;
    // Carries the drawn position along with the window: a left edge going from 100 to 130 adds 30.
    // A shift that is not finite would spoil drawX for good, so it is skipped.
    const double shift = frame.minX() - v.frame.minX();
    if (std::isfinite(shift)) v.drawX += shift;
    v.frame = frame;
    const auto& spans = bed.ledge.visible;
    if (spans.empty()) {
        v.obscured = true;
        return false;
    }

    constexpr double margin = ChristmasVehicle::spanMargin;
    if (bed.hasCell(v.cell)) {
        const double x = bed.x(v.cell);
        for (const ClosedInterval& span : spans) {
            if (!(span.lower <= x - margin && x + margin <= span.upper)) continue;
            if (!bed.ledge.exposes(Point{x, frame.minY() - 12}, margin)) continue;
            v.span = span;
            v.obscured = false;
            // A snowman too close blocks the vehicle where it stands instead of moving it
            // elsewhere. When the way is clear again, the blocked operation leads to a new search.
            if (!near(obstacles, x, ChristmasVehicle::snowmanClearance)) return true;
            v.operation = Operation::blocked;
            v.waitingNearSnowman = true;
            return false;
        }
    }

    std::optional<int> best;
    ClosedInterval bestSpan;
    long long bestDistance = 0;
    for (const ClosedInterval& span : spans) {
        if (!(span.length() >= narrowestSpan)) continue;
        for (int i = 0; i < bed.count(); ++i) {
            const long long distance = std::abs(static_cast<long long>(i) - v.cell);
            // Only a strictly shorter distance replaces the best cell, so on a tie the earlier
            // span and then the lower index win.
            if (best && distance >= bestDistance) continue;
            if (!isUsableCell(bed, span, obstacles, i)) continue;
            best = i;
            bestSpan = span;
            bestDistance = distance;
        }
    }
    if (!best) {
        v.obscured = true;
        return false;
    }
    // The vehicle jumps to the new cell instead of driving there, so its speed is reset too.
    v.cell = *best;
    v.drawX = bed.x(*best);
    v.span = bestSpan;
    v.velocity = 0;
    v.obscured = false;
    v.wait = relocationWait;
    // A loaded vehicle keeps its operation, so that its load is still dumped.
    if (v.bucket == 0) v.operation = driving(v.tool);
    return true;
}

// Depends on drawX, so it has to run after refresh and again after each move. A scale of 0 stands
// for no headroom.
void VehicleDriver::updatePresentation(ChristmasVehicle& v, const Powder& bed, const std::vector<Rect>& displays) {
    v.drawScale = VehiclePresentation::scale(v.tool, v.drawX, bed.ledge.frame.minY(), displays);
    v.waitingForHeadroom = v.drawScale == 0;
}

void VehicleDriver::advance(double dt, bool animated, const std::vector<double>& obstacles, PowderMap& powder,
                            bool moving, bool canSpill, const std::vector<Rect>& displays) {
    if (!vehicle_) return;
    // A negative or non-finite step counts as no time passed, but the vehicle is still fitted to
    // its window.
    if (!(std::isfinite(dt) && dt >= 0)) dt = 0;
    const auto found = powder.find(vehicle_->ledge);
    // The ledge is gone, and the bucket load goes with the vehicle because no bed is left to take
    // it.
    if (found == powder.end()) {
        vehicle_ = std::nullopt;
        return;
    }
    // The bed is changed only once the vehicle can work, so working on it in place is the same
    // as working on a copy that is written back at the end.
    Powder& bed = found->second;
    const bool framesEqual = vehicle_->frame == bed.ledge.frame;
    ChristmasVehicle v = *vehicle_;
    const int oldCell = v.cell;
    const int oldFacing = v.facing;

    if (!refresh(v, bed, obstacles)) {
        v.velocity = 0;
        vehicle_ = v;
        return;
    }
    updatePresentation(v, bed, displays);
    if (v.waitingForHeadroom) {
        v.velocity = 0;
        vehicle_ = v;
        return;
    }

    // A dragged window, or one whose frame differs from the last stored one, freezes work and
    // decay. A relocation skips only the work step, and both keep the vehicle from driving.
    const bool held = moving || !framesEqual;
    const bool relocated = v.cell != oldCell;
    const bool still = held || relocated;

    if (!held) {
        if (!relocated && v.operation) {
            v.wait -= dt;
            if (v.wait <= 0) {
                const auto previous = v.operation;
                VehicleWork::advance(v, bed, obstacles, animated, canSpill, spill_);
                if (const auto op = v.operation) {
                    // Waiting and blocked keep their full interval without animation, so an idle
                    // vehicle does not search the bed every 0.05 s.
                    const bool slow = animated || *op == Operation::waiting || *op == Operation::blocked;
                    const double base = slow ? ChristmasVehicle::interval(*op) : quickStep;
                    // A vehicle driving on carries the overshoot, so its pace does not depend on
                    // the frame rate.
                    if (op == previous && (*op == Operation::plow || *op == Operation::approach)) {
                        // With a base of 0.05, a wait of -0.02 becomes 0.03. A wait of -0.2
                        // becomes 0, so after a long frame the backlog is dropped; one call runs
                        // at most one step.
                        v.wait = std::max(0.0, v.wait + base);
                    } else {
                        v.wait = base;
                    }
                }
            }
        }
        if (animated) {
            v.arm = std::max(0.0, v.arm - armDecay * dt);
            v.bladePowder = std::max(0.0, v.bladePowder - bladeDecay * dt);
        } else {
            v.arm = 0;
            v.bladePowder = 0;
        }
    }

    move(v, bed, dt, animated, still, v.facing == oldFacing, obstacles, canSpill, displays);
    updatePresentation(v, bed, displays);
    vehicle_ = v;
}

// Updates the speed even when the vehicle must stand, so it brakes to rest instead of keeping its
// old speed.
void VehicleDriver::move(ChristmasVehicle& v, Powder& bed, double dt, bool animated, bool still, bool sameFacing,
                         const std::vector<double>& obstacles, bool canSpill, const std::vector<Rect>& displays) {
    const bool turning = v.operation == Operation::turning;
    const double d = bed.hasCell(v.cell) ? bed.x(v.cell) - v.drawX : 0;
    const double target = still || turning ? 0 : (d >= 0 ? cruiseSpeed : -cruiseSpeed);
    const double change = acceleration * dt;
    // The speed changes by at most 420 * dt, which is 21 for a step of 0.05 s.
    v.velocity = std::clamp(target, v.velocity - change, v.velocity + change);
    double movement = d;
    // Never passes the cell: at speed 100 and 0.05 s the reach is 5, but with 3 left it moves 3.
    // Without animation it covers the whole distance at once.
    if (animated) movement = std::copysign(std::min(std::abs(v.velocity) * dt, std::abs(d)), d);
    if (std::abs(d) < 0.001) v.velocity = 0;
    if (!std::isfinite(movement)) movement = 0;

    if (still || turning) return;
    // The blade clears only during the plow operation; a plow moved by hand has no operation and
    // drives on without clearing here.
    const bool plowing = v.tool == ChristmasTool::plow && v.operation == Operation::plow && sameFacing;
    if (!plowing) {
        v.drawX += movement;
        if (animated) v.phase += std::abs(movement) / 8;
        return;
    }

    // Cleared snow must leave as a spill, so an animated plow stands still until one can be taken.
    if (animated && !canSpill) return;
    const double edge = bed.ledge.frame.minY();
    const double newX = v.drawX + movement;
    // The scale can differ between the two positions, so each blade end is computed with its own.
    const double scale = VehiclePresentation::scale(ChristmasTool::plow, newX, edge, displays);
    const double f = v.facing;
    const double oldBlade = v.drawX + ChristmasVehicle::plowBladeOffset * f * v.drawScale;
    const double newBlade = newX + ChristmasVehicle::plowBladeOffset * f * scale;
    const double lo = std::min(oldBlade, newBlade) - bladeBand;
    const double hi = std::max(oldBlade, newBlade) + bladeBand;
    double removed = 0;
    for (int i = bed.index(lo); i <= bed.index(hi) && bed.hasCell(i); ++i) {
        const double x = bed.x(i);
        // The index range is only a first selection; the cell's own position decides whether the
        // blade passed it.
        if (!(lo <= x && x <= hi)) continue;
        if (!bed.ledge.exposes(Point{x, edge - 1}, 0) || near(obstacles, x, bladeObstacleClearance)) continue;
        double& snow = bed.levels[static_cast<std::size_t>(i)];
        if (!(snow >= bladeMinimum)) continue;
        removed += snow;
        snow = 0;
    }
    // Without animation the cleared snow vanishes instead of falling.
    if (removed > 0 && animated) {
        PowderSpill spill;
        spill.source = bed.ledge.id;
        spill.origin = {newBlade, edge - (2 * scale + 1)};
        spill.sourceEdge = edge;
        spill.drift = 34 * f * scale;
        // The width grows with the snow and is capped: 10 removed gives 17 and 20 gives 23, before
        // scaling. The mass is not capped.
        spill.width = std::min(0.7 * removed + 10, 23.0) * scale;
        spill.mass = removed;
        spill.softPowder = true;
        spill_ = spill;
        v.bladePowder = std::max(v.bladePowder, std::min(removed, 7.0));
    }
    v.drawX = newX;
    if (animated) v.phase += std::abs(movement) / 8;
}

}  // namespace quill
