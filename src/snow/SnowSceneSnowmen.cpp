/*
 * Handles finished snowmen: where they can be seen, the shape of their balls, melting, being hit
 * and breaking apart. snowmanSegments supplies the ellipses used both for hit testing and for
 * placing fragments, so the two agree on melting and body style. Unfinished stacks are skipped by
 * melting and hit testing. A hit carries an index into stacks_, which holds only until that list
 * changes.
 */
#include <algorithm>
#include <cmath>

#include "snow/SnowScene.h"

namespace quill {

// Requires the base to lie on its ledge and on a display; with unoccluded set, it must also be
// clear of the ledge's occluders. Melting asks for that stricter test, while snowmanHit checks
// occluders at the contact point instead.
std::optional<Point> SnowScene::visibleSnowmanBase(const SnowStack& stack, bool unoccluded) const {
    const auto it = powder_.find(stack.ledge);
    if (it == powder_.end()) return std::nullopt;
    const Point base = *stackBase(stack);
    const Ledge& ledge = it->second.ledge;
    if (!ledge.contains(base.x, Snowmen::visibleMargin)) return std::nullopt;
    if (std::none_of(displays_.begin(), displays_.end(), [&](const Rect& d) { return d.contains(base); }))
        return std::nullopt;
    if (unoccluded &&
        std::any_of(ledge.occluders.begin(), ledge.occluders.end(), [&](const Rect& r) { return r.contains(base); }))
        return std::nullopt;
    return base;
}

// Builds ellipses from the bottom up, narrower and lower as melting proceeds. Before scaling, a
// ball of 11 on one of 15 has its centre at 15 * ballSpacing + 11 above the base.
std::vector<SnowScene::SnowmanSegment> SnowScene::snowmanSegments(const SnowStack& s, Point b) {
    const bool tall = s.style.body == SnowmanStyle::Body::tall;
    const double wBody = tall ? Snowmen::tallWidth : 1;
    const double hBody = tall ? Snowmen::tallHeight : 1;
    const double m = s.meltProgress();
    const double sx = wBody * (1 - Snowmen::meltNarrowing * m);
    const double sy = hBody * (1 - Snowmen::meltLowering * m);
    std::vector<SnowmanSegment> segments;
    segments.reserve(s.sizes.size());
    double below = 0;
    for (std::size_t i = 0; i < s.sizes.size(); ++i) {
        const double r = s.sizes[i];
        segments.push_back(
            {{b.x + Snowmen::ballLean * static_cast<double>(i) * sx, b.y - sy * (below + r)}, {r * sx, r * sy}});
        below += Snowmen::ballSpacing * r;
    }
    return segments;
}

// Ages only snowmen in view and turns one that reaches meltEnd into powder on its ledge. Removal
// waits until after the loop, since erasing inside it would invalidate the iteration.
void SnowScene::advanceSnowmen(double dt) {
    for (SnowStack& s : stacks_) {
        if (!s.complete()) continue;
        const std::optional<Point> base = visibleSnowmanBase(s, true);
        if (!base) continue;  // hidden snowmen keep their age
        s.visibleAge += dt;
        if (s.visibleAge >= SnowStack::meltEnd)
            powder_.at(s.ledge).add(base->x, Snowmen::meltedSnow, Snowmen::meltedOverfill);
    }
    std::erase_if(stacks_, [](const SnowStack& s) { return s.complete() && s.visibleAge >= SnowStack::meltEnd; });
}

// Sweeps a ball from a to e and returns the earliest contact with any snowman; equal times keep
// the first one found.
std::optional<SnowScene::SnowmanHit> SnowScene::snowmanHit(Point a, Point e, double radius) const {
    const Point delta{e.x - a.x, e.y - a.y};
    std::optional<SnowmanHit> best;
    double bestT = 0;
    for (std::size_t index = 0; index < stacks_.size(); ++index) {
        const SnowStack& s = stacks_[index];
        if (!s.complete()) continue;
        const std::optional<Point> base = visibleSnowmanBase(s, false);
        if (!base) continue;
        const Ledge& ledge = powder_.at(s.ledge).ledge;
        for (const SnowmanSegment& seg : snowmanSegments(s, *base)) {
            const Point c = seg.center;
            const Size size = seg.size;
            if (!(size.width > 0 && size.height > 0)) continue;
            // The ellipse grown by the ball turns the ball into a point.
            const Point grown{size.width + radius, size.height + radius};
            // Dividing by the grown radii turns the ellipse into a unit circle around the origin.
            // A z of zero or less means the ball already touches at the start, so t stays 0.
            const Point y{(a.x - c.x) / grown.x, (a.y - c.y) / grown.y};
            const double z = y.x * y.x + y.y * y.y - 1;
            double t = 0;
            if (!(z <= 0)) {
                const Point d{delta.x / grown.x, delta.y / grown.y};
                const double qa = d.x * d.x + d.y * d.y;
                // A path with almost no length can hit only by overlapping at the start, and would
                // otherwise divide by nearly zero below.
                if (!(qa > Snowmen::smallestStep)) continue;
                const double qb = 2 * (y.x * d.x + y.y * d.y);
                const double disc = qb * qb - 4 * qa * z;
                if (!(disc >= 0)) continue;
                // The smaller root is the moment of entry. From (-2, 0) moving by (2, 0), qa is 4,
                // qb is -8 and disc is 16, so t is 0.5 and the ball has reached (-1, 0).
                t = (-qb - std::sqrt(disc)) / (2 * qa);
                if (!(t >= 0 && t <= 1)) continue;
            }
            const Point contact{a.x + t * delta.x, a.y + t * delta.y};
            const Point rel{contact.x - c.x, contact.y - c.y};
            const double kx = rel.x / size.width;
            const double ky = rel.y / size.height;
            const double k = std::sqrt(kx * kx + ky * ky);
            // The contact is the ball's centre, usually outside the snowman, so it is pulled
            // toward the segment's centre to land at contactInset of the ellipse's own radius.
            const double pull = k > 1 ? Snowmen::contactInset / k : 1;
            const Point point{c.x + rel.x * pull, c.y + rel.y * pull};
            // A ball cannot hit the part of a snowman hidden behind a window.
            if (std::none_of(displays_.begin(), displays_.end(), [&](const Rect& r) { return r.contains(point); }))
                continue;
            if (std::any_of(ledge.occluders.begin(), ledge.occluders.end(),
                            [&](const Rect& r) { return r.contains(point); }))
                continue;
            if (!best || t < bestT) {
                best = SnowmanHit{static_cast<int>(index), point};
                bestT = t;
            }
        }
    }
    return best;
}

// Copies the snowman before erasing it, because the effects still need its sizes and style.
// Without decorative motion it simply vanishes.
void SnowScene::breakSnowman(int index, Point impact, Point velocity) {
    const SnowStack snowman = stacks_[static_cast<std::size_t>(index)];
    stacks_.erase(stacks_.begin() + index);
    if (!allowsDecorativeMotion_) return;
    const std::optional<Point> base = stackBase(snowman);
    if (!base) return;
    sprayPuff(impact, {28, 0.9, 2.4, -80, -16, 0.12 * velocity.x});
    for (const SnowmanSegment& seg : snowmanSegments(snowman, *base)) {
        const double rmin = std::min(seg.size.height, seg.size.width);
        for (int k = 0; k < Snowmen::fragmentsPerBall; ++k) {
            // At the limit the remaining fragments are skipped, but the snowman is gone all the
            // same.
            if (snowmanFragments_.size() >= static_cast<std::size_t>(Snowmen::fragmentLimit)) continue;
            // Each value is drawn in its own statement, which fixes the order of draws; as
            // function arguments their order would be unspecified.
            const double ox = random_.uniform(-0.4, 0.4);
            const double oy = random_.uniform(-0.35, 0.35);
            const double fx = random_.uniform(-110, 110);
            const double fy = random_.uniform(-112, -32);
            const double rf = random_.uniform(0.31, 0.48);
            const double angle = random_.uniform(0, 6.28);
            const double spin = random_.uniform(-7, 7);
            // A fragment takes on a little of the ball's motion: 300 sideways adds 30, while 800
            // downward would add 48 and is held to 35.
            snowmanFragments_.emplace_back(
                Point{seg.center.x + ox * rmin, seg.center.y + oy * rmin},
                Point{fx + 0.1 * velocity.x, fy + std::clamp(0.06 * velocity.y, -35.0, 35.0)}, rf * rmin, angle, spin);
        }
    }
}

}  // namespace quill
