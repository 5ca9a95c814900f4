/*
 * Moves settled powder in two ways: gusts that lift puffs off a bed, and slides that shift snow
 * between cells of one bed. gustStage and slideStage are the per-step entries; each advances a
 * running effect or, when its search time has come, looks for a bed to start one on. The scene
 * holds at most one gust and one slide at a time, and a search skips the bed that the other effect
 * is using. Both searches read lastMovedAt, so a bed that moved recently is left alone.
 */
#include <algorithm>
#include <cmath>

#include "snow/SnowScene.h"

namespace quill {

// --- Gusts ---------------------------------------------------------------------------------------

double SnowScene::scheduleGust() {
    // Gives an absolute time: 3 to 6 after now in strong wind, otherwise 6 to 12.
    return options_.wind >= Gusts::strongWind ? time_ + random_.uniform(3, 6) : time_ + random_.uniform(6, 12);
}

void SnowScene::gustStage(double h) {
    if (!allowsDecorativeMotion_) return;
    if (powderGust_) {
        runGust(h);  // a running gust finishes even when the wind has dropped
        return;
    }
    if (options_.wind < Gusts::wind || time_ < nextGustSearch_) return;
    searchGust();
}

void SnowScene::searchGust() {
    // Set before the search, so a search that finds nothing still waits a full period before the
    // next one.
    nextGustSearch_ = time_ + Gusts::searchPeriod;
    if (ledges_.empty()) return;

    std::optional<PowderGust> best;
    LedgeID bestID = 0;
    double bestDue = 0;
    for (const Ledge& ledge : ledges_) {
        if (ledge.isDock || ledge.visible.empty() || isRollingOn(ledge.id)) continue;
        if (powderSlide_ && powderSlide_->ledgeID == ledge.id) continue;
        auto it = powder_.find(ledge.id);
        if (it == powder_.end()) continue;
        Powder& bed = it->second;
        if (!bed.nextGustAt) {
            bed.nextGustAt = scheduleGust();  // first met: due later, not in this search
            continue;
        }
        const double due = *bed.nextGustAt;
        // Written as a negated test so that a NaN time also skips the bed.
        if (!(time_ >= due && time_ - bed.lastMovedAt >= Gusts::calm)) continue;
        // On equal due times the ledge met first is kept.
        if (best && !(due < bestDue)) continue;
        // Only a bed that beats the best so far is asked for a gust (and draws).
        if (auto gust = makeGust(bed)) {
            best = gust;
            bestID = ledge.id;
            bestDue = due;
        }
    }
    if (!best) return;
    powderGust_ = best;
    powder_.at(bestID).nextGustAt = scheduleGust();
    // Overrides the shorter or longer wait set at the top, now that a gust has started.
    nextGustSearch_ = time_ + Gusts::searchAfterStart;
}

// Chooses a random visible stretch of the bed and a random place in it for the gust. Returns
// nothing when no stretch is long enough.
std::optional<PowderGust> SnowScene::makeGust(const Powder& bed) {
    struct Stretch {
        double lo, hi;
    };
    std::vector<Stretch> stretches;
    // One unit above the ledge top. A ledge at 1080 on a display from 0 to 1080 thus tests 1079
    // and still belongs to that display, whose lower limit is exclusive.
    const double y = bed.ledge.frame.minY() - 1;
    for (const ClosedInterval& span : bed.ledge.visible) {
        for (const Rect& d : displays_) {
            if (!(d.minY() <= y && y < d.maxY())) continue;
            // The span is cut to the display and shortened by 8 at each end, so a window across
            // two displays can offer a stretch on each.
            const double lo = std::max(span.lower, d.minX()) + 8;
            const double hi = std::min(span.upper, d.maxX()) - 8;
            if (hi - lo >= Gusts::minStretch) stretches.push_back({lo, hi});
        }
    }
    if (stretches.empty()) return std::nullopt;
    const Stretch s = random_.element(stretches);
    // A wind of 0.5 asks for 58 + 56 = 114; a shorter stretch is used in full.
    const double length = std::min(58 + 112 * options_.wind, s.hi - s.lo);
    // On an exact fit hi - length can land a rounding step under lo; the draw then gives lo.
    const double start = random_.uniform(s.lo, s.hi - length);
    PowderGust gust;
    gust.ledgeID = bed.ledge.id;
    gust.start = start;
    gust.end = start + length;
    return gust;
}

// Ages the gust by one step and releases the puffs that have come due. A long step may release
// several at once.
void SnowScene::runGust(double h) {
    PowderGust& gust = *powderGust_;
    auto it = powder_.find(gust.ledgeID);
    if (it == powder_.end() || isRollingOn(gust.ledgeID)) {
        powderGust_ = std::nullopt;
        return;
    }
    Powder& bed = it->second;
    gust.age += h;
    const int puffs = options_.wind >= Gusts::strongWind ? 4 : 2;
    // The added one makes the first puff due at once. With 4 puffs at half the duration, 2 + 1 = 3
    // are due; the outer minimum keeps the total at 4 when the gust ends.
    const int due = static_cast<int>(
        std::min<long long>(puffs, clampToInteger(gust.age / (PowderGust::duration / puffs), 0, puffs) + 1));
    for (int k = gust.released; k < due; ++k) {
        // Puffs start at equal parts of the gust: from 100 to 200 with 4 puffs they sit at 100,
        // 125, 150 and 175.
        const double x = gust.start + (gust.end - gust.start) * k / puffs;
        const int i = bed.index(x);
        if (!bed.hasCell(i)) continue;
        const double depth = bed.levels[i];
        if (!isOpenCell(bed, i) || !(depth >= Gusts::puffDepth) || powderSpills_.size() >= spillLimit) continue;
        const double drift = 0.82 * windVelocity();
        double taken = 0;
        for (int j = i - 1; j <= i + 1; ++j) {
            if (!bed.hasCell(j) || !isOpenCell(bed, j)) continue;
            // The centre cell gives 14.4 percent of its snow and each open neighbour 4.8 percent.
            // Three cells 10 deep give 1.44 + 0.48 + 0.48 = 2.4, which becomes the mass of the
            // spill.
            const double take = bed.levels[j] * (j == i ? 0.3 : 0.1) * 0.48;
            bed.levels[j] -= take;
            taken += take;
        }
        PowderSpill spill;
        spill.source = bed.ledge.id;
        // Uses the depth read before the snow was taken, so the spill starts inside the former
        // snow layer.
        spill.origin = {bed.x(i), bed.ledge.frame.minY() - 0.45 * depth};
        spill.sourceEdge = bed.ledge.frame.minY();
        spill.drift = drift;
        spill.width = std::min(12 + 1.3 * depth, 24.0);
        spill.mass = taken;
        spill.windborne = true;
        powderSpills_.push_back(spill);
    }
    // The maximum matters when the wind drops during a gust: at half the duration 3 of 4 puffs may
    // be out, while the count for 2 puffs gives just 2.
    gust.released = std::max(gust.released, due);  // skipped puffs count as released
    if (gust.age >= PowderGust::duration) powderGust_ = std::nullopt;
}

// --- Slides ----------------------------------------------------------------------------------------

void SnowScene::slideStage(double h, bool allowsPowderSlides) {
    // Losing any of these conditions, or starting a drag, ends a running slide at once; snow
    // already moved stays where it is.
    if (!allowsPowderSlides || !allowsDecorativeMotion_ || !options_.accumulation || drag_) {
        powderSlide_ = std::nullopt;
        return;
    }
    if (powderSlide_) {
        runSlide(h);
        return;
    }
    if (time_ >= nextSlideSearch_) startPowderSlide();
}

// Tries the due and calm beds in order and starts a slide on the first that has a fitting pair of
// cells. A bed without one keeps its due time and is tried again in a later search.
void SnowScene::startPowderSlide() {
    nextSlideSearch_ = time_ + Slides::searchPeriod;

    std::vector<Powder*> candidates;
    for (const Ledge& ledge : ledges_) {
        auto it = powder_.find(ledge.id);
        if (it == powder_.end()) continue;
        Powder& bed = it->second;
        if (bed.ledge.visible.empty() || !(time_ >= bed.nextSlideAt) || !(time_ - bed.lastMovedAt >= Slides::calm))
            continue;
        if (powderGust_ && powderGust_->ledgeID == ledge.id) continue;
        candidates.push_back(&bed);
    }
    // The bed due longest goes first; equal due times by id.
    std::stable_sort(candidates.begin(), candidates.end(), [](const Powder* a, const Powder* b) {
        if (a->nextSlideAt != b->nextSlideAt) return a->nextSlideAt < b->nextSlideAt;
        return a->ledge.id < b->ledge.id;
    });

    for (Powder* bed : candidates) {
        bool found = false;
        int bestSource = 0;
        int bestDestination = 0;
        double bestScore = 0;
        double bestDepth = 0;
        // Leaves out the end cells, so the source has a neighbour on both sides for runSlide to
        // draw from.
        for (int i = 1; i <= bed->count() - 2; ++i) {
            const double li = bed->levels[i];
            if (!(li >= 3.4 && li >= 0.58 * Powder::capacity(i))) continue;
            // Three cells away lies outside the source and its two neighbours, so the target is
            // not one of the cells being emptied.
            for (int j : {i - 3, i + 3}) {
                if (!bed->hasCell(j)) continue;
                const double diff = li - bed->levels[j];
                // The target must be at least 0.65 lower, but a source 7 or deeper may also slide
                // to one up to 0.1 higher.
                if (!(diff >= 0.65 || (diff >= -0.1 && li >= 7))) continue;
                const double middle = (bed->x(i) + bed->x(j)) / 2;
                if (!bed->ledge.contains(middle, 26.5)) continue;
                // Depth outweighs the drop: 6 against 4 scores 0.64 + 6 = 6.64, plus up to 0.6 at
                // random.
                const double score = 0.32 * diff + li + random_.uniform(0, 0.6);
                if (!found || score > bestScore) {
                    found = true;
                    bestSource = i;
                    bestDestination = j;
                    bestScore = score;
                    bestDepth = li;
                }
            }
        }
        if (!found) continue;
        PowderSlide slide;
        slide.ledgeID = bed->ledge.id;
        slide.source = bestSource;
        slide.destination = bestDestination;
        slide.amount = 0.55 * bestDepth;
        powderSlide_ = slide;
        bed->nextSlideAt = time_ + random_.uniform(12, 16);
        nextSlideSearch_ = time_ + random_.uniform(3, 5);
        return;
    }
}

// Moves one step's share of snow from source to destination. The slide ends early if its bed or
// cells are gone, or if its path is no longer in view.
void SnowScene::runSlide(double h) {
    static constexpr SprayPuff spray{5, 1.2, 3.1, 28, 77, 0};
    PowderSlide& slide = *powderSlide_;
    auto it = powder_.find(slide.ledgeID);
    if (it == powder_.end() || !it->second.hasCell(slide.source) || !it->second.hasCell(slide.destination)) {
        powderSlide_ = std::nullopt;
        return;
    }
    Powder& bed = it->second;
    const double xs = bed.x(slide.source);
    const double xd = bed.x(slide.destination);
    const double lo = std::min(xs, xd) - 13;
    const double hi = std::max(xs, xd) + 13;
    // A single visible span must hold the whole path with 13 to spare at both ends; two spans that
    // cover it together do not count.
    if (std::none_of(bed.ledge.visible.begin(), bed.ledge.visible.end(),
                     [&](const ClosedInterval& s) { return s.lower <= lo && hi <= s.upper; })) {
        powderSlide_ = std::nullopt;
        return;
    }

    const double age = slide.age;
    const double nextAge = age + h;
    const double e1 = PowderSlide::easedProgress(nextAge);
    // Taking the difference of two eased values makes the steps add up to the same progress
    // however the time is divided.
    const double delta = (e1 - PowderSlide::easedProgress(age)) * slide.amount;
    double taken = 0;
    for (int c : {slide.source - 1, slide.source, slide.source + 1}) {
        if (!bed.hasCell(c)) continue;
        // Neighbours give 0.46 of what the source gives, and no cell gives more than it holds.
        // With a delta of 1 and enough snow, 1.92 is taken.
        const double take = std::min((c == slide.source ? 1.0 : 0.46) * delta, bed.levels[c]);
        bed.levels[c] -= take;
        taken += take;
    }
    const int d = slide.destination;
    // The destination gets 0.32 of the snow taken and may stand up to 1.4 above its capacity. The
    // outer maximum keeps a cell already above that limit from being lowered.
    bed.levels[d] += std::max(0.0, std::min(0.32 * taken, Powder::capacity(d) + 1.4 - bed.levels[d]));

    const auto marks = [](double a) { return clampToInteger(a / Slides::sprayInterval, 0, 1'000'000); };
    // Sprays when the step crosses a multiple of sprayInterval, one puff even if it crosses
    // several. Time past the end of the slide is not counted.
    if (marks(age) < marks(std::min(nextAge, PowderSlide::duration))) {
        SprayPuff puff = spray;
        puff.drift = 1.6 * (xd - xs);
        sprayPuff({xs + e1 * (xd - xs), bed.ledge.frame.minY() + 2}, puff);
    }
    if (nextAge < PowderSlide::duration) {
        slide.age = nextAge;
    } else {
        powderSlide_ = std::nullopt;
    }
}

}  // namespace quill
