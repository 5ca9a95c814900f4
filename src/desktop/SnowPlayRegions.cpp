/*
 * Works out where a press can take hold of snow: strips over runs of deep enough powder, and boxes
 * over the top ball of a stack or over a whole snowman. targets builds each rectangle from the
 * scene and passes it through inputClip, which reduces it to one uncovered piece on one screen.
 * Pieces that end up too small are dropped.
 */
#include "desktop/SnowPlayRegions.h"

#include <algorithm>

#include "snow/SnowScene.h"

namespace quill::SnowPlayRegions {

// An occluder that touches the rectangle removes its columns over the full height. With x from 0
// to 100 and an occluder from 30 to 50, the spans 0...30 and 50...100 remain, and on a single
// screen the second wins by area.
std::optional<Rect> inputClip(const Rect& rect, const std::vector<Rect>& screens, const Ledge& ledge) {
    if (rect.isNull() || rect.isEmpty() || !rect.isFinite()) return std::nullopt;
    std::vector<ClosedInterval> spans{{rect.minX(), rect.maxX()}};
    for (const Rect& o : ledge.occluders) {
        if (o.intersects(rect)) spans = Ledge::subtract({o.minX(), o.maxX()}, spans);
    }
    std::optional<Rect> best;
    double bestArea = 0;
    for (const ClosedInterval& span : spans) {
        const Rect column{span.lower, rect.minY(), span.upper - span.lower, rect.height()};
        // Pieces on neighbouring screens are not joined; the largest single one is the answer. On
        // equal areas the earlier one stays.
        for (const Rect& screen : screens) {
            const Rect piece = screen.intersection(column);
            if (piece.isNull() || piece.isEmpty()) continue;
            const double area = piece.width() * piece.height();
            if (!best || area > bestArea) {
                best = piece;
                bestArea = area;
            }
        }
    }
    return best;
}

std::vector<std::pair<PlayTarget, Rect>> targets(const SnowScene& scene, const std::vector<Rect>& usable) {
    std::vector<std::pair<PlayTarget, Rect>> result;

    if (scene.options().accumulation) {
        std::vector<const Ledge*> ledges;
        for (const Ledge& l : scene.ledges()) ledges.push_back(&l);
        // Dock ledges go first, otherwise keeping their order, because targetLimit is used up in
        // this order.
        std::stable_partition(ledges.begin(), ledges.end(), [](const Ledge* l) { return l->isDock; });
        const auto height = [](double depth) { return std::clamp(depth + 1, stripMinHeight, stripMaxHeight); };

        for (const Ledge* ledge : ledges) {
            const auto bed = scene.powder().find(ledge->id);
            if (bed == scene.powder().end() || ledge->visible.empty()) continue;
            const Powder& powder = bed->second;
            // Dock and screen-bottom ledges are clipped to the whole displays; the usable areas
            // may leave out the very edge where they lie.
            const std::vector<Rect>& screens = ledge->isDock || ledge->isScreenBottom ? scene.displays() : usable;
            // Counts only the strips kept, across all spans of the ledge. When an earlier strip
            // vanishes, the later ones move down a number, so a target names a position in the
            // list rather than a fixed patch of snow.
            int n = 0;
            for (const ClosedInterval& span : ledge->visible) {
                const double lo = span.lower, hi = span.upper;
                if (!(lo < hi)) continue;
                double x = lo;
                while (x < hi) {
                    // Depth is sampled once, at the middle of each segment, and the last segment
                    // may be shorter. If segmentLength were 10, a span 0...35 would be sampled at
                    // 5, 15, 25 and 32.5.
                    const double e = std::min(hi, x + segmentLength);
                    const double d = powder.sample((x + e) / 2);
                    // Written as a negation so that a NaN depth counts as too shallow.
                    if (!(d >= playableDepth)) {
                        x = e;
                        continue;
                    }
                    const double s = x;
                    double h = height(d);
                    double k = e;
                    double next = hi;  // where the scan goes on
                    // Extends the run while segments stay deep enough. In the example, depth at 5
                    // and 15 but not at 25 gives a strip 0...20, and the scan resumes at 30, so
                    // the shallow segment is not sampled twice.
                    while (k < hi) {
                        const double e2 = std::min(hi, k + segmentLength);
                        const double d2 = powder.sample((k + e2) / 2);
                        if (!(d2 >= playableDepth)) {
                            next = e2;
                            break;
                        }
                        // The strip is as tall as its deepest sample asks for, within the limits
                        // of height.
                        h = std::max(h, height(d2));
                        k = e2;
                    }
                    if (k >= hi) next = hi;
                    // The limit holds for strips alone; the stacks below are added whatever the
                    // count.
                    if (result.size() < targetLimit) {
                        // y grows downward, so subtracting h stands the strip on the ledge's top
                        // edge.
                        const Rect rect{s, ledge->frame.minY() - h, k - s, h};
                        if (auto clip = inputClip(rect, screens, *ledge);
                            clip && clip->width() >= smallestStripWidth && clip->height() >= smallestStripHeight) {
                            result.emplace_back(PlayTarget::strip(ledge->id, n), *clip);
                            ++n;
                        }
                    }
                    x = next;
                }
            }
        }
    }

    // Stacks are offered even when accumulation is off, but each still needs a bed for its ledge.
    for (const SnowStack& stack : scene.stacks()) {
        if (stack.sizes.empty()) continue;
        const auto base = scene.stackBase(stack);
        if (!base) continue;
        const auto bed = scene.powder().find(stack.ledge);
        if (bed == scene.powder().end()) continue;
        const Ledge& ledge = bed->second.ledge;
        const double r = stack.sizes.back();
        if (!ledge.contains(base->x, r + ballSpanMargin)) continue;
        const double height = stack.height();
        Rect rect;
        if (stack.complete()) {
            // A complete snowman is taken as a whole: the box is centred on the base, sized by the
            // bottom ball and given extra room above.
            const double w = stack.sizes.front() + snowmanSideMargin;
            rect = Rect{base->x - w, base->y - height - snowmanHeadroom, 2 * w, height + snowmanHeadroom};
        } else {
            // Only the top ball can be taken here. With r 10, height 50 and base y 500, the box
            // starts at 500 - 31.4 - 20 = 448.6 and ends at 468.6, slightly above the stack's top
            // at 450.
            rect = Rect{base->x - r, base->y - (height - 1.86 * r) - 2 * r, 2 * r, 2 * r};
        }
        // Nothing below the ledge's top: presses there belong to the window.
        rect = rect.intersection(
            Rect{rect.minX(), rect.minY(), rect.width(), std::max(0.0, ledge.frame.minY() - rect.minY())});
        const std::vector<Rect>& screens = ledge.isDock ? scene.displays() : usable;
        if (auto clip = inputClip(rect, screens, ledge);
            clip && clip->width() >= smallestBallBox && clip->height() >= smallestBallBox) {
            result.emplace_back(PlayTarget::ball(stack.id), *clip);
        }
    }
    return result;
}

}  // namespace quill::SnowPlayRegions
