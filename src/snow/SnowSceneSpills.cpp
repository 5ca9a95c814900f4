/*
 * Moves clumps of spilled powder along their paths, lands them on lower ledges and removes those
 * that are spent. A landing feeds part of the clump's mass into the powder bed it hits. Dragged
 * clumps then fly on, while others stop and splash.
 */
#include <algorithm>

#include "snow/SnowScene.h"

namespace quill {

void SnowScene::advanceSpills(double h) {
    for (PowderSpill& spill : powderSpills_) {
        // Once impact is set, age counts the splash rather than the flight.
        if (spill.impact) {
            spill.age = std::min(PowderSpill::splashDuration, spill.age + h);
            if (spill.landingPoint) spill.landingAge += h;
            continue;
        }
        const double lifetime = spill.dragged ? PowderSpill::draggedDuration : PowderSpill::duration;
        const double age = std::min(lifetime, spill.age + h);
        if (spill.landingPoint) {
            // A dragged clump lands once and flies on.
            spill.landingAge += h;
            spill.age = age;
            continue;
        }
        const Point from = spill.pathPoint(spill.age);
        const Point to = spill.pathPoint(age);
        if (!(to.y > from.y)) {
            spill.age = age;  // still rising
            continue;
        }

        // The highest ledge below the source edge whose top the clump crosses in this sub-step.
        const Ledge* best = nullptr;
        Point crossing;
        for (const Ledge& ledge : ledges_) {
            if (ledge.id == spill.source || isRollingOn(ledge.id)) continue;
            const double top = ledge.frame.minY();
            if (!(top > spill.sourceEdge && from.y <= top && top <= to.y)) continue;
            if (best && !(top < best->frame.minY())) continue;
            if (ledge.visible.empty()) continue;
            // Finds where the path crosses the ledge's height by linear interpolation: from (100,
            // 190) to (110, 210) a top at 200 is crossed at x 105.
            const double k = from.x + (top - from.y) / (to.y - from.y) * (to.x - from.x);
            if (std::none_of(ledge.visible.begin(), ledge.visible.end(),
                             [&](const ClosedInterval& s) { return s.lower <= k && k <= s.upper; })) {
                continue;
            }
            const Point p{k, top};
            if (std::any_of(ledge.occluders.begin(), ledge.occluders.end(),
                            [&](const Rect& r) { return r.contains(p); }))
                continue;
            if (std::none_of(displays_.begin(), displays_.end(), [&](const Rect& d) { return d.contains(p); }))
                continue;
            // Skipping ledges without a bed here is what lets the lookup after the loop succeed.
            if (!powder_.contains(ledge.id)) continue;
            best = &ledge;
            crossing = p;
        }
        if (!best) {
            spill.age = age;
            continue;
        }

        Powder& bed = powder_.at(best->id);
        const int c = bed.index(crossing.x);
        const double share = spill.mass * Spills::landingShare;
        for (int j = c - 1; j <= c + 1; ++j) {
            if (!bed.hasCell(j) || !isOpenCell(bed, j)) continue;
            const double w = j == c ? Spills::centreWeight : Spills::neighbourWeight;
            // Each cell takes no more than its remaining capacity and the excess is lost. The
            // floor of zero keeps a cell that is already overfull from losing snow.
            bed.levels[j] += std::min(w * share, std::max(Powder::capacity(j) - bed.levels[j], 0.0));
        }
        if (spill.dragged) {
            // Setting landingPoint sends later steps down the early branch, so a dragged clump
            // cannot land twice.
            spill.landingPoint = crossing;
            spill.landingAge = 0;
            spill.age = age;
        } else {
            spill.impact = crossing;  // splashes where it hit
            // The age restarts because it now measures the splash against splashDuration.
            spill.age = 0;
        }
    }
    // Each clump is held to the duration of its own stage, which is why age is clamped to exactly
    // that value above.
    std::erase_if(powderSpills_, [](const PowderSpill& s) {
        if (s.impact) return s.age >= PowderSpill::splashDuration;
        return s.age >= (s.dragged ? PowderSpill::draggedDuration : PowderSpill::duration);
    });
}

}  // namespace quill
