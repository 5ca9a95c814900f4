/*
 * Sheds powder from a ledge as its window is dragged, and shifts scene geometry to where dragged
 * windows are shown. flushDragPowder turns the travel recorded in a bed into PowderSpill clumps
 * and takes their mass out of the cells. The other methods share windowDragOffsets_, which is
 * replaced as a whole; the stored ledges themselves stay unshifted.
 */
#include <algorithm>
#include <cmath>

#include "snow/SnowScene.h"

namespace quill {

namespace {

// Window-drag shedding.
constexpr double minimumTravel = 24;
constexpr double travelScaleShare = 0.6;
constexpr double travelScaleLow = 180;
constexpr double travelScaleHigh = 480;
constexpr double shareCap = 0.55;
constexpr double minimumPortion = 0.5;
constexpr double candidateDepth = 0.5;
constexpr double minimumClumpUnit = 0.5;
constexpr double flushSpacing = 0.07;
constexpr int runReach = 5;
constexpr double runDepth = 0.05;
constexpr double budgetEpsilon = 0.0001;
constexpr double lift = 0.45;
constexpr double driftJitter = 12;

}  // namespace

// Works out how much of the baseline mass should have left by now, subtracts what already has, and
// splits the rest into clumps. Does nothing while a ball rolls on the ledge, before enough travel,
// or until flushSpacing has passed since the last flush.
void SnowScene::flushDragPowder(Powder& bed) {
    if (!allowsDecorativeMotion_ || isRollingOn(bed.ledge.id)) return;
    if (!(bed.dragTravel >= minimumTravel) || !(bed.dragBaselineMass > 0) || !(time_ >= bed.nextSpillAt)) return;
    if (powderSpills_.size() >= static_cast<std::size_t>(spillLimit)) return;

    // A width of 500 gives a scale of 300, so a travel of 90 asks for a share of 0.3. With a
    // baseline of 100 and 20 already removed, the target is 10. The cap means these flushes take
    // at most 55 percent of the baseline.
    const double scale = std::clamp(travelScaleShare * bed.ledge.frame.width(), travelScaleLow, travelScaleHigh);
    const double share = std::min(bed.dragTravel / scale, shareCap);
    double target = bed.dragBaselineMass * share - bed.dragRemovedMass;
    if (!(target >= minimumPortion)) return;

    // Which cells are open does not change during a flush; their depths do.
    const int n = bed.count();
    std::vector<char> open(n);
    for (int i = 0; i < n; ++i) open[i] = isOpenCell(bed, i);
    std::vector<int> candidates;
    candidates.reserve(n);
    const auto collect = [&] {
        candidates.clear();
        for (int i = 0; i < n; ++i) {
            if (open[i] && bed.levels[i] >= candidateDepth) candidates.push_back(i);
        }
    };
    collect();
    if (candidates.empty()) return;

    double sum = 0;
    for (int i : candidates) sum += bed.levels[i];
    const double mean = sum / static_cast<double>(candidates.size());
    // The first flush asks for at least two clumps, later ones for at least one.
    const long long least = bed.dragRemovedMass == 0 ? 2 : 1;
    const long long room = spillLimit - static_cast<long long>(powderSpills_.size());
    // Sizes a clump as about nine cells of mean depth: a target of 50 at depth 2 gives 50 / 18,
    // rounded up to 3. The floor on the divisor keeps shallow snow from asking for a flood of
    // clumps.
    const long long wanted = clampToInteger(std::ceil(target / std::max(9 * mean, minimumClumpUnit)), 0, spillLimit);
    const int clumps = static_cast<int>(std::min(std::max(wanted, least), room));

    bed.nextSpillAt = time_ + flushSpacing;

    for (int h = 0; h < clumps; ++h) {
        // The previous clump lowered some cells, so the candidates have to be gathered again.
        if (h > 0) collect();
        if (candidates.empty()) break;

        // Successive clumps come from successive stretches of the ledge, left to right.
        const long long count = static_cast<long long>(candidates.size());
        // With 10 candidates and 3 clumps, the second clump picks from indices 3 to 5. When
        // candidates are fewer than clumps a stretch can be empty, and the lo + 1 below still
        // leaves one choice.
        const long long lo = std::min(h * count / clumps, count - 1);
        const long long hi = (h + 1) * count / clumps;
        const long long k =
            lo + static_cast<long long>(random_.next(static_cast<std::uint64_t>(std::max(hi, lo + 1) - lo)));
        const int p = candidates[static_cast<std::size_t>(k)];

        // Splits what is left over the clumps still to come, so a shortfall carries forward: 12
        // over 3 gives 4, but if only 2 came loose the next may take 5.
        double budget = target / (clumps - h);

        // The run grows at most runReach cells each way and stops at a closed or nearly bare cell,
        // so a clump never spans a gap.
        int first = p;
        int last = p;
        while (first > std::max(p - runReach, 0) && bed.levels[first - 1] > runDepth && open[first - 1]) --first;
        while (last < std::min(p + runReach, n - 1) && bed.levels[last + 1] > runDepth && open[last + 1]) ++last;

        double mass = 0;
        int emptiedFirst = p;
        int emptiedLast = p;
        const int rings = std::max(p - first, last - p);
        // Empties cells outward from the pick, left before right, until the budget is used up;
        // ring 0 is the pick itself and is visited once.
        for (int r = 0; r <= rings && budget > budgetEpsilon; ++r) {
            for (int side = 0; side < (r == 0 ? 1 : 2); ++side) {
                const int c = side == 0 ? p - r : p + r;
                if (c < first || c > last || !(budget > budgetEpsilon)) continue;
                const double give = std::min(bed.levels[c], budget);
                bed.levels[c] -= give;
                budget -= give;
                mass += give;
                if (give > 0) {
                    bed.dragRecovery[c] = 0;  // refills only after recovering
                    emptiedFirst = std::min(emptiedFirst, c);
                    emptiedLast = std::max(emptiedLast, c);
                }
            }
        }

        if (mass > 0) {
            const int cells = emptiedLast - emptiedFirst + 1;
            const double x = (bed.x(emptiedFirst) + bed.x(emptiedLast)) / 2;
            const double baseline = bed.ledge.snowBaseline(x);
            PowderSpill spill;
            spill.source = bed.ledge.id;
            // Starts above the baseline by 0.45 of the mean depth taken: a mass of 6 from 3 cells
            // lifts it by 0.9.
            spill.origin = {x, baseline - lift * mass / cells};
            spill.sourceEdge = baseline;
            spill.drift = bed.dragDrift + random_.uniform(-driftJitter, driftJitter);
            spill.width = Powder::spacing * cells;
            spill.mass = mass;
            spill.windborne = false;
            spill.dragged = true;
            spill.softPowder = false;
            spill.dragSpeed = bed.dragSpeed;
            powderSpills_.push_back(spill);
        }
        target -= mass;
        // Remembered across flushes, so the next one sheds only the difference.
        bed.dragRemovedMass += mass;
    }
}

// Entries that are not finite are dropped, which leaves their ledges unshifted.
void SnowScene::setWindowDragOffsets(std::map<LedgeID, Point> offsets) {
    std::erase_if(offsets, [](const auto& entry) { return !entry.second.isFinite(); });
    windowDragOffsets_ = std::move(offsets);
}

Point SnowScene::presentedPoint(Point point, LedgeID ledge) const {
    const auto it = windowDragOffsets_.find(ledge);
    if (it == windowDragOffsets_.end()) return point;
    return {point.x + it->second.x, point.y + it->second.y};
}

// Moves the frame both ways but the visible spans only sideways, as they hold x ranges. Occluders
// keep their given place.
Ledge SnowScene::presentedLedge(const Ledge& ledge) const {
    const auto it = windowDragOffsets_.find(ledge.id);
    if (it == windowDragOffsets_.end()) return ledge;
    const Point offset = it->second;
    Ledge shifted = ledge;
    shifted.frame = ledge.frame.offsetBy(offset.x, offset.y);
    for (ClosedInterval& span : shifted.visible) {
        span.lower += offset.x;
        span.upper += offset.x;
    }
    return shifted;
}

// Collects one frame per ledge id, shifted by the drag offset only when presented is set.
WindowFrames SnowScene::windowFrames(bool presented) const {
    WindowFrames frames;
    for (const Ledge& ledge : ledges_) {
        const auto offset = presented ? windowDragOffsets_.find(ledge.id) : windowDragOffsets_.end();
        frames.emplace(ledge.id, offset == windowDragOffsets_.end()
                                     ? ledge.frame
                                     : ledge.frame.offsetBy(offset->second.x, offset->second.y));
    }
    return frames;
}

}  // namespace quill
