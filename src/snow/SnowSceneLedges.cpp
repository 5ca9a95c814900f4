/*
 * Takes in new displays and window ledges and brings the scene's snow into line with them.
 * setDisplays drops what belongs to vanished displays, rebuilds displays_ and refills the falling
 * flakes through resetAmbientTargets and spawn. setLedges replaces the ledges, keeps or drops the
 * beds and stacks on them, and works out how fast a window moved so that flushDragPowder can shed
 * its snow. Flakes refer to displays by index, so displays_ must not be rebuilt while old flakes
 * remain.
 */
#include <algorithm>
#include <cmath>
#include <optional>

#include "snow/SnowScene.h"

namespace quill {

namespace {

bool absent(const std::vector<Rect>& list, const Rect& r) {
    return std::find(list.begin(), list.end(), r) == list.end();
}

void keepOnly(std::vector<Rect>& entries, const std::vector<Rect>& list) {
    std::erase_if(entries, [&](const Rect& r) { return absent(list, r); });
}

}  // namespace

void SnowScene::setDisplays(const std::vector<Rect>& list) {
    // Deliveries and a Santa flight over displays not in the list end, and the slots reserved on
    // them go back, counted from both reservation lists before they are filtered below.
    christmas_.keepDeliveries(list);
    const auto vanished = [&](const std::vector<Rect>& entries) {
        return std::count_if(entries.begin(), entries.end(), [&](const Rect& r) { return absent(list, r); });
    };
    decorations_.releaseReservation(
        static_cast<int>(vanished(reservedLightDisplays_) + vanished(reservedGiftDisplays_)));
    keepOnly(reservedLightDisplays_, list);
    keepOnly(reservedGiftDisplays_, list);
    keepOnly(pendingDeliveryLights_, list);
    keepOnly(pendingDeliveryGifts_, list);
    // Walks on vanished displays end; compared with the list as given, so a walk survives on a
    // rectangle that is equal but not kept below.
    companions_->retainDisplays(list);

    // Empty or non-finite rectangles are left out, so the areas and random ranges below stay
    // usable.
    displays_.clear();
    for (const Rect& r : list) {
        if (r.isFinite() && r.width() > 0 && r.height() > 0) displays_.push_back(r);
    }
    // Each flake holds an index into the old list, which resetAmbientTargets would use on the new
    // one, so flakes go before that call.
    flakes_.clear();
    snowmanFragments_.clear();
    powderSpills_.clear();
    powderGust_ = std::nullopt;
    powderSlide_ = std::nullopt;
    resetAmbientTargets();
}

// Sets a flake count for each display by area, removes the surplus and spawns what is missing.
// Spray flakes are neither counted nor removed.
void SnowScene::resetAmbientTargets() {
    double total = 0;
    for (const Rect& d : displays_) total += d.width() * d.height();
    // At intensity 1 this is 367 flakes per million square units, about 761 on a display of 1920
    // by 1080 if the cap is not reached. The second term spreads ambientCap over the total area,
    // and its lower limit of 1 avoids dividing by zero when there are no displays.
    const double density = std::min((340 * std::pow(options_.intensity, 1.36) + 27) / 1'000'000,
                                    Flakes::ambientCap / std::max(total, 1.0));
    const bool falling = options_.fallingSnow || options_.accumulation;
    // With neither falling snow nor accumulation the targets stay zero, which clears the ambient
    // flakes below.
    ambientTargets_.assign(displays_.size(), 0);
    if (falling) {
        for (std::size_t i = 0; i < displays_.size(); ++i) {
            const double area = displays_[i].width() * displays_[i].height();
            ambientTargets_[i] = static_cast<int>(clampToInteger(area * density, 0, Flakes::ambientCap));
        }
    }

    std::vector<int> counts(displays_.size(), 0);
    std::erase_if(flakes_, [&](const Flake& f) {
        if (f.isSpray()) return false;
        if (counts[f.display] < ambientTargets_[f.display]) {
            ++counts[f.display];
            return false;
        }
        return true;
    });
    for (std::size_t i = 0; i < displays_.size(); ++i) {
        // Top-up flakes are scattered over the whole display, so they do not all enter at the edge
        // together.
        for (int k = counts[i]; k < ambientTargets_[i]; ++k) spawn(static_cast<int>(i), true);
    }
}

// Adds one flake, either anywhere on the display or just outside its top or left edge.
void SnowScene::spawn(int display, bool scattered) {
    const Rect& r = displays_[display];
    // The power above 1 favours small depths, so small, slow flakes are more common than large,
    // fast ones.
    const double depth = std::pow(random_.uniform(0, 1), 1.55);
    bool fromSide = false;
    // At a wind of 0.5 about 38.5 percent of the entering flakes come from the side. A scattered
    // flake makes no draw here.
    if (!scattered) fromSide = 0.77 * options_.wind > random_.uniform(0, 1);
    const double x = fromSide ? r.minX() - Flakes::entryInset : random_.uniform(r.minX(), r.maxX());
    const double y = (scattered || fromSide) ? random_.uniform(r.minY(), r.maxY()) : r.minY() - Flakes::entryInset;
    const double jitter = random_.uniform(0, 13);
    const double angle = random_.uniform(0, 6.28);
    const double phase = random_.uniform(0, 6.28);
    const double settle = random_.uniform(0, 1);

    Flake f;
    f.p = {x, y};
    f.size = 3.45 * depth + 0.95;
    f.depth = depth;
    // Runs from 25 to 87 with depth, plus up to 13 of jitter.
    f.speed = 62 * depth + 25 + jitter;
    f.angle = angle;
    f.phase = phase;
    f.display = display;
    f.settles = settle < Flakes::settlingShare;
    flakes_.push_back(f);
}

// A cell is open when the point one unit above the ledge top is exposed and lies on a display.
// Gust puffs and the shedding mass count open cells alone.
bool SnowScene::isOpenCell(const Powder& bed, int index) const {
    const Point p{bed.x(index), bed.ledge.frame.minY() - 1};
    if (!bed.ledge.exposes(p, LedgeUpdates::openCellMargin)) return false;
    return std::any_of(displays_.begin(), displays_.end(), [&](const Rect& d) { return d.contains(p); });
}

// The ids in retained belong to windows that have no ledge now but still exist: their decorations
// and stacks stay, while their powder goes. The ledge list is stored and decorations are pruned
// even when accumulation is off.
void SnowScene::setLedges(const std::vector<Ledge>& newLedges, double sampleInterval, const std::set<LedgeID>& retained,
                          bool allowsDragShedding) {
    std::vector<Ledge> accepted;
    accepted.reserve(newLedges.size());
    for (const Ledge& l : newLedges) {
        // A ledge with a non-finite frame is dropped here, so its id counts as missing in the
        // steps below unless it is retained.
        if (l.frame.isFinite()) accepted.push_back(l);
    }
    std::set<LedgeID> ids;
    for (const Ledge& l : accepted) ids.insert(l.id);

    ledges_ = std::move(accepted);
    // Decorations on windows in neither set go, whatever the options.
    std::set<std::uint32_t> windows(ids.begin(), ids.end());
    windows.insert(retained.begin(), retained.end());
    decorations_.forgetWindows(windows);
    if (!options_.accumulation) return;

    stackWindows_ = ids;
    stackWindows_.insert(retained.begin(), retained.end());

    // A vehicle on a window that is hidden but still exists keeps a bed to stand on; the window's
    // snow is not kept and, without visible spans, none collects there.
    std::optional<LedgeID> keptVehicleLedge;
    if (const auto& vehicle = christmas_.vehicle();
        vehicle && retained.contains(vehicle->ledge) && !ids.contains(vehicle->ledge)) {
        keptVehicleLedge = vehicle->ledge;
    }
    std::erase_if(powder_,
                  [&](const auto& entry) { return !ids.contains(entry.first) && entry.first != keptVehicleLedge; });
    if (keptVehicleLedge) {
        if (const auto it = powder_.find(*keptVehicleLedge); it != powder_.end()) {
            const Ledge& old = it->second.ledge;
            Ledge bare;
            bare.id = *keptVehicleLedge;
            bare.frame = old.frame;
            bare.isDock = old.isDock;
            bare.isScreenBottom = old.isScreenBottom;
            bare.capAreas = old.capAreas;
            it->second = Powder(std::move(bare));
        }
    }
    std::erase_if(stacks_, [&](const SnowStack& s) { return !ids.contains(s.ledge) && !retained.contains(s.ledge); });
    if (powderSlide_ && !ids.contains(powderSlide_->ledgeID)) powderSlide_ = std::nullopt;

    double interval = sampleInterval;
    // The interval is a divisor further down, so the floor also keeps speed and drift finite.
    if (!(interval >= LedgeUpdates::sampleIntervalFloor)) interval = LedgeUpdates::sampleIntervalFloor;  // NaN too

    for (const Ledge& ledge : ledges_) {
        // A known ledge keeps its bed and the snow on it; a bed is created just for a new id.
        Powder& bed = powder_.try_emplace(ledge.id, ledge).first->second;
        // Copied before bed.ledge is replaced, because the distance moved is measured from it.
        const Rect old = bed.ledge.frame;
        const bool moved = !(old == ledge.frame);
        bed.ledge = ledge;
        bed.resize(ledge.frame.width());
        if (!moved) continue;

        // A slide refers to cells and a gust to absolute x positions, so neither fits once the
        // frame has moved or changed size.
        if (powderSlide_ && powderSlide_->ledgeID == ledge.id) powderSlide_ = std::nullopt;
        if (powderGust_ && powderGust_->ledgeID == ledge.id) powderGust_ = std::nullopt;

        bool shedding = false;
        if (allowsDragShedding && !ledge.isDock) {
            const double dx = ledge.frame.minX() - old.minX();
            const double dy = ledge.frame.minY() - old.minY();
            const double distance = std::hypot(dx, dy);
            const double speed = distance / interval;
            if (time_ - bed.lastMovedAt > Shedding::staleMove) bed.resetDragShedding();  // a new move begins
            if (allowsDecorativeMotion_ && speed >= Shedding::speed && !isRollingOn(ledge.id)) {
                shedding = true;
                // Zero stands for not yet measured. The open snow is added up once and then kept
                // as the baseline until the shedding state is reset.
                if (bed.dragBaselineMass == 0) {
                    double mass = 0;
                    for (int i = 0; i < bed.count(); ++i) {
                        if (isOpenCell(bed, i)) mass += bed.levels[i];
                    }
                    bed.dragBaselineMass = mass;
                }
                bed.dragTravel += distance;
                bed.dragSpeed = speed;
                // Moving a window to the left throws the clumps to the right, and the reverse.
                bed.dragDrift = std::clamp(0.32 * options_.wind * windVelocity() - 0.38 * dx / interval, -300.0, 300.0);
                // Called after travel, speed and drift are up to date for this move.
                flushDragPowder(bed);
            }
        }
        // A move that is too slow, or made while shedding is not allowed, clears what has built
        // up, so travel does not carry over into a later fast move.
        if (!shedding) bed.resetDragShedding();
        // Written last, as the stale check above needs the time of the previous move. It also
        // restarts the calm period that gusts and slides wait for.
        bed.lastMovedAt = time_;
    }

    // A retained window does not keep a snowball rolled on it.
    if (drag_ && drag_->source && !ids.contains(*drag_->source)) cancelDrag();
}

}  // namespace quill
