/*
 * Runs the pointer's play with snow: rolling a ball out of a ledge's powder, lifting a ball or a
 * finished snowman off a stack, and deciding where it ends up. beginRoll or beginPickup fills
 * drag_, moveDrag updates it, and finishDrag or cancelDrag empties it; neither start does anything
 * while a drag is held. What is picked up has already left stacks_ and lives only in drag_, so the
 * way a drag ends decides whether it is kept. Stacks store x relative to their ledge's left edge,
 * and y grows downward, so a stack's top has a smaller y than its base.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "snow/SnowScene.h"

namespace quill {

namespace {

double bottomRadius(const SnowStack& s) { return s.sizes.empty() ? 0 : s.sizes.front(); }

}  // namespace

// The base sinks a quarter of the way into the powder: a ledge top at y 200 with 8 of snow puts it
// at 194. Gives nothing when the ledge has no powder bed.
std::optional<Point> SnowScene::stackBase(const SnowStack& stack) const {
    const auto it = powder_.find(stack.ledge);
    if (it == powder_.end()) return std::nullopt;
    const Powder& bed = it->second;
    const double x = bed.ledge.frame.minX() + stack.x;
    return Point{x, bed.ledge.frame.minY() - 0.75 * bed.sample(x)};
}

// Walks the stacks from newest to oldest, so the later one wins where two overlap. A complete
// snowman is grabbed anywhere in a box around it, an unfinished stack only near its top ball.
std::optional<SnowStack> SnowScene::pickupStack(Point p) const {
    for (auto s = stacks_.rbegin(); s != stacks_.rend(); ++s) {
        const auto bed = powder_.find(s->ledge);
        if (bed == powder_.end()) continue;
        // The dereference relies on the lookup above: a missing bed is the one case in which
        // stackBase gives nothing.
        const Point base = *stackBase(*s);
        if (s->sizes.empty()) continue;
        const double top = s->sizes.back();
        const Ledge& ledge = bed->second.ledge;
        if (!ledge.contains(base.x, top + Play::pickupMargin)) continue;
        // Only points above the ledge's top edge can pick up a stack.
        if (!(p.y < ledge.frame.minY())) continue;
        const double height = s->height();
        if (s->complete()) {
            const double half = bottomRadius(*s) + Play::snowmanPickupWidth;
            const Rect area{base.x - half, base.y - height - Play::snowmanPickupHeadroom, 2 * half,
                            height + Play::snowmanPickupHeadroom};
            if (area.contains(p)) return *s;
        } else {
            // The top ball's centre lies stackingRatio times its radius below the top of the
            // stack.
            const Point centre{base.x, base.y - height + Play::stackingRatio * top};
            if (std::hypot(p.x - centre.x, p.y - centre.y) <= top + Play::ballPickupReach) return *s;
        }
    }
    return std::nullopt;
}

// Records only the start; the ball gathers snow once moveDrag sees it travel. The source ledge set
// here is what later lets moveDrag treat the drag as rolling.
void SnowScene::beginRoll(LedgeID ledge, Point p) {
    if (drag_ || !options_.accumulation || !p.isFinite()) return;
    const auto it = powder_.find(ledge);
    if (it == powder_.end()) return;
    const Powder& bed = it->second;
    if (!bed.ledge.contains(p.x, Play::rollStartMargin)) return;
    // The negated comparison also refuses a depth that is not a number.
    if (!(bed.sample(p.x) >= Play::rollStartDepth)) return;
    SnowDrag d;
    d.position = p;
    d.radius = Play::startRadius;
    d.source = ledge;
    d.previousX = p.x;
    d.rolling = true;
    d.sampleTime = time_;
    drag_ = d;
}

// Leaves the source unset, so a picked-up ball never gathers snow in moveDrag. A complete snowman
// is taken whole, an unfinished stack gives up just its top ball.
void SnowScene::beginPickup(int stackID, Point p) {
    if (drag_ || !p.isFinite()) return;
    const auto it = std::find_if(stacks_.begin(), stacks_.end(), [&](const SnowStack& s) { return s.id == stackID; });
    if (it == stacks_.end()) return;
    SnowDrag d;
    d.position = p;
    d.previousX = p.x;
    // Seeds the distance that finishDrag compares with minimumRoll, since a carried ball adds none
    // by moving.
    d.distance = Play::pickedDistance;
    d.rolling = false;
    d.sampleTime = time_;
    if (it->complete()) {
        const std::optional<Point> base = stackBase(*it);
        // Returns before the stack is erased, so a snowman without a base stays where it was.
        if (!base) return;
        d.radius = bottomRadius(*it);
        d.carriedStack = *it;
        // Keeps the grip: finishDrag adds this offset to the release point to get the snowman's
        // base back.
        d.stackOffset = {base->x - p.x, base->y - p.y};
        // Erasing invalidates the iterator, so everything needed from the stack is copied out
        // first.
        stacks_.erase(it);
    } else {
        if (it->sizes.empty()) return;
        d.radius = it->sizes.back();
        it->sizes.pop_back();
        // A stack that loses its last ball is removed, so picking up leaves no empty stack behind.
        if (it->sizes.empty()) stacks_.erase(it);
    }
    drag_ = d;
}

// Takes a velocity sample first, then either rolls the ball along its source ledge or carries it.
// Position and time are stored last because both steps need the previous values.
void SnowScene::moveDrag(Point p) {
    if (!drag_ || !p.isFinite()) return;
    SnowDrag& d = *drag_;
    const double now = time_;
    const Point delta{p.x - d.position.x, p.y - d.position.y};
    const double dist = std::hypot(delta.x, delta.y);

    // Tiny moves keep the earlier velocity, so a release at the last pointer position does not
    // cancel a throw. lastMotionAt then tells finishDrag how old that velocity is.
    if (dist > 0.1) {
        const double dt = now - d.sampleTime;
        if (dt >= Play::shortestSample && dt <= Play::longestSample) {
            const double speed = dist / dt;
            // A jump beyond the range of doubles is no velocity sample.
            if (std::isfinite(speed)) {
                // Caps the length but keeps the direction: at twice fastestPointer the factor is
                // 0.5. Speeds below 1 skip the division.
                const double f = speed >= 1 ? std::min(Play::fastestPointer / speed, 1.0) : 1;
                d.velocity = {delta.x / dt * f, delta.y / dt * f};
                d.lastMotionAt = now;
            }
        } else if (dt > Play::longestSample) {
            // After a long pause the old motion no longer counts, so the throw starts again from
            // rest.
            d.velocity = {0, 0};
        }
    }

    auto bed = d.source ? powder_.find(*d.source) : powder_.end();
    if (bed != powder_.end() && std::abs(p.y - bed->second.ledge.frame.minY()) < Play::rollingBand) {
        Powder& b = bed->second;
        const double r0 = d.radius;
        const double dx = p.x - d.previousX;
        // The cap limits the distance credited and the number of steps, while the sample points
        // below still spread over the whole of dx.
        const double travel = std::min(std::abs(dx), Play::longestTravel);
        double gathered = 0;
        if (travel > 0 && d.radius < Play::largestRadius) {
            // Rounds up so that no step is longer than gatherStep: 2.5 steps' worth of travel
            // becomes 3 shorter ones.
            const int n = std::max(1, static_cast<int>(std::ceil(travel / Play::gatherStep)));
            const double len = travel / n;
            for (int i = 1; i <= n; ++i) {
                const double x = d.previousX + i * dx / n;
                // Stretches off the ledge add neither snow nor rolling distance.
                if (!b.ledge.contains(x, 0)) continue;
                const double g = b.gather(x, len);
                gathered += g;
                d.radius = std::min(d.radius + Play::growthPerSnow * g, Play::largestRadius);
                d.distance += len;
            }
        }
        if (gathered > Play::rollSprayGathered && now - lastRollSpray_ >= Play::rollSprayInterval &&
            b.ledge.contains(p.x, Play::rollSprayMargin) && allowsDecorativeMotion_) {
            lastRollSpray_ = now;
            const double drift = d.previousX <= p.x ? Play::rollSprayDrift : -Play::rollSprayDrift;
            const double top = b.ledge.frame.minY();
            for (double side : {-1.0, 1.0}) {
                sprayPuff({p.x + 0.65 * d.radius * side, top - 2}, {2, 0.65, 1.5, -29, -9, drift * side});
            }
        }
        // Rolling without slipping turns the ball by distance over radius, so 10 along at radius 5
        // adds 2 radians. It uses the radius from before this move's growth, and the floor of 1
        // keeps the divisor away from zero.
        d.rotation += dx / std::max(r0, 1.0);
        d.velocity = {0, 0};  // a rolling ball carries no throwing velocity
        d.rolling = true;
    } else {
        // Lifted off its ledge, a rolled ball is carried like any other and may be thrown.
        d.rolling = false;
    }
    d.position = p;
    d.previousX = p.x;
    d.sampleTime = now;
}

// Returns a snowman to its old ledge with place and age unchanged, or discards it when that ledge
// is no longer in stackWindows_.
void SnowScene::putBack(const SnowStack& stack) {
    if (stackWindows_.contains(stack.ledge)) stacks_.push_back(stack);
}

// Tries the outcomes in a fixed order, and the first that fits wins: a carried snowman is set down
// or put back, then a ball breaks a snowman, joins a stack, is thrown, starts a new stack, or
// falls.
void SnowScene::finishDrag(Point p) {
    if (!drag_) return;
    // A release without a usable point lets go where the ball was last seen.
    if (!p.isFinite()) p = drag_->position;
    // The release counts as a last move, so radius, velocity and rolling state are current before
    // the copy is taken. Clearing drag_ right after the copy leaves no drag behind on any of the
    // returns below.
    moveDrag(p);
    const SnowDrag d = *drag_;
    drag_ = std::nullopt;

    if (d.carriedStack) {
        const SnowStack& snowman = *d.carriedStack;
        const double r = snowman.sizes.empty() ? d.radius : snowman.sizes.front();
        const Point b{p.x + d.stackOffset.x, p.y + d.stackOffset.y};
        const Ledge* target = nullptr;
        for (const Ledge& l : ledges_) {
            if (!l.contains(b.x, r + Play::setDownMargin)) continue;
            const double gap = std::abs(l.frame.minY() - b.y);
            if (!(gap <= Play::snowmanReach)) continue;
            if (!target || gap < std::abs(target->frame.minY() - b.y)) target = &l;
        }
        // Neighbours are too close when their bottom balls would come within setDownMargin of
        // touching: radii 15 and 12 need 27 plus the margin between centres.
        const bool crowded = target && std::any_of(stacks_.begin(), stacks_.end(), [&](const SnowStack& s) {
                                 return s.ledge == target->id && std::abs(target->frame.minX() + s.x - b.x) <
                                                                     bottomRadius(s) + r + Play::setDownMargin;
                             });
        if (!target || crowded) {
            putBack(snowman);
            return;
        }
        // Copying keeps the snowman's id, style and melting age; only its place and settling time
        // change.
        SnowStack moved = snowman;
        moved.ledge = target->id;
        moved.x = b.x - target->frame.minX();
        moved.settledAt = time_;
        stacks_.push_back(moved);
        return;
    }

    // A press that did not really roll makes nothing.
    if (d.distance < Play::minimumRoll || d.radius < Play::minimumRadius) return;
    // A pointer held still before release lets the last sample grow stale, and the ball then has
    // no throwing velocity.
    const Point v = time_ - d.lastMotionAt <= Play::longestSample ? d.velocity : Point{0, 0};

    if (!d.rolling) {
        // Start and end are the same point, so this asks only whether the ball overlaps a snowman
        // where it is let go.
        if (const auto hit = snowmanHit(p, p, d.radius)) {
            breakSnowman(hit->index, hit->point, v);
            return;
        }
    }

    // Stacking: on the stack whose top is nearest the release point.
    int receiver = -1;
    double receiverGap = 0;
    for (std::size_t i = 0; i < stacks_.size(); ++i) {
        const SnowStack& s = stacks_[i];
        if (s.complete() || s.sizes.empty()) continue;
        const std::optional<Point> base = stackBase(s);
        if (!base) continue;
        const double top = s.sizes.back();
        // A ball must be small enough for the one beneath it, otherwise the stack is passed over.
        if (!(d.radius <= Play::stackingRatio * top)) continue;
        const bool seen = std::any_of(ledges_.begin(), ledges_.end(),
                                      [&](const Ledge& l) { return l.id == s.ledge && l.contains(base->x, 4); });
        if (!seen) continue;
        const double gap = std::abs(base->x - p.x);
        // The height test compares the release point with the top of the stack, not with its base.
        if (!(gap <= top + Play::stackingReachX) || !(std::abs(base->y - s.height() - p.y) <= Play::stackingReachY))
            continue;
        if (receiver < 0 || gap < receiverGap) {
            receiver = static_cast<int>(i);
            receiverGap = gap;
        }
    }
    if (receiver >= 0) {
        SnowStack& s = stacks_[receiver];
        s.sizes.push_back(d.radius);
        s.settledAt = time_;
        sprayPuff(p, {9, 0.75, 2.2, -38, 16, 0});
        return;
    }

    // When the list of falling balls is full, a throw is not made and the ball may still be set
    // down below.
    if (!d.rolling && std::hypot(v.x, v.y) >= Play::throwSpeed && fallingBalls_.size() < Play::fallingBallLimit) {
        FallingBall ball;
        ball.position = p;
        ball.radius = d.radius;
        ball.speed = v.y;
        ball.velocityX = v.x;
        ball.lifetime = Play::thrownLifetime;
        ball.canHitSnowmen = true;
        fallingBalls_.push_back(ball);
        return;
    }

    // Set down on the nearest ledge top, unless the stacks are at their limit or crowd the spot.
    const Ledge* target = nullptr;
    // The limit applies to new stacks only; adding to an existing one was handled above.
    if (stacks_.size() < static_cast<std::size_t>(stackLimit)) {
        for (const Ledge& l : ledges_) {
            if (!l.contains(p.x, d.radius + Play::setDownMargin)) continue;
            const double gap = std::abs(l.frame.minY() - p.y);
            if (!(gap <= Play::setDownReach)) continue;
            if (!target || gap < std::abs(target->frame.minY() - p.y)) target = &l;
        }
    }
    if (target && std::any_of(stacks_.begin(), stacks_.end(), [&](const SnowStack& s) {
            return s.ledge == target->id && std::abs(target->frame.minX() + s.x - p.x) < bottomRadius(s) + d.radius;
        })) {
        target = nullptr;
    }
    if (target) {
        SnowStack s;
        s.id = nextID_++;
        s.ledge = target->id;
        s.x = p.x - target->frame.minX();
        s.sizes = {d.radius};
        s.settledAt = time_;
        stacks_.push_back(s);
        return;
    }

    // Dropped: it falls and bursts.
    if (fallingBalls_.size() < Play::fallingBallLimit) {
        FallingBall ball;
        ball.position = p;
        ball.radius = d.radius;
        ball.canHitSnowmen = !d.rolling;
        fallingBalls_.push_back(ball);
    }
}

// A carried snowman goes back through putBack, but a single ball is not returned to its stack: it
// ends as a puff.
void SnowScene::cancelDrag() {
    if (!drag_) return;
    const SnowDrag d = *drag_;
    drag_ = std::nullopt;
    if (d.carriedStack) putBack(*d.carriedStack);
    sprayPuff(d.position, {9, 0.75, 2.2, -38, 16, 0});
}

// A snowman being carried from this ledge is absent from stacks_, so its drag has to be dropped
// separately.
void SnowScene::forgetStacks(LedgeID ledge) {
    stackWindows_.erase(ledge);
    if (drag_ && drag_->carriedStack && drag_->carriedStack->ledge == ledge) drag_ = std::nullopt;
    std::erase_if(stacks_, [&](const SnowStack& s) { return s.ledge == ledge; });
}

// An unknown id changes nothing, and neither does the id of a snowman being carried, because it is
// not in stacks_ then.
void SnowScene::styleSnowman(int stackID, const SnowmanStyle& style) {
    const auto it = std::find_if(stacks_.begin(), stacks_.end(), [&](const SnowStack& s) { return s.id == stackID; });
    if (it != stacks_.end()) it->style = style;
}

// Adds a snowman only to a scene that has a ledge and no stacks, so repeated calls do not pile up
// more. Sizes run from the bottom ball to the top.
void SnowScene::addPreviewSnowman(const SnowmanStyle& style) {
    if (ledges_.empty() || !stacks_.empty()) return;
    SnowStack s;
    s.id = nextID_++;
    s.ledge = ledges_.front().id;
    s.x = Play::previewPlace * ledges_.front().frame.width();
    s.sizes = {15, 11, 8};
    s.settledAt = time_;
    s.style = style;
    stacks_.push_back(s);
}

}  // namespace quill
