/*
 * Moves the snow world forward by one frame. The frame time is capped and cut into one to three
 * equal sub-steps, and each runs the same chain of stages over shared scene state: the clock, the
 * powder beds, the flakes and the lists of moving bodies. Balls and shards leave spray through a
 * common helper, which appends to the flake list that the flake stage moves later in the same
 * sub-step. The ball, shard and flake stages collect their survivors in a new list and put it in
 * place at the end.
 */
#include <algorithm>
#include <cmath>

#include "snow/SnowScene.h"

namespace quill {

namespace {

// Gives 0.35 at depth 0 and 1.2 at depth 1, for spray and ambient flakes alike.
constexpr double spinRate(double depth) { return 0.35 + 0.85 * depth; }

}  // namespace

int SnowScene::subStepCount(double dt) {
    if (!(dt > 0)) return 0;  // NaN too
    dt = std::min(dt, Step::longestFrame);
    // A product of 0.4 gives one sub-step, 1.2 gives two and anything above 2 gives three, so a
    // slow frame gets longer sub-steps, not more of them. The lower bound of 1 also keeps the
    // division in advance() away from zero.
    return static_cast<int>(clampToInteger(std::ceil(Step::subStepsPerSecond * dt), 1, 3));
}

void SnowScene::advance(double dt, bool allowsPowderSlides) {
    if (!(dt > 0)) return;  // NaN too
    dt = std::min(dt, Step::longestFrame);
    // Without a display nothing moves, and the scene clock stands still too.
    if (displays_.empty()) return;
    const int n = subStepCount(dt);
    const double h = dt / n;
    for (int i = 0; i < n; ++i) advanceStep(h, allowsPowderSlides);
}

// One sub-step. The order of the stages is behaviour: spray made early moves in the same
// sub-step, powder shed or spilled early is on the beds before flakes land, and every random
// draw follows this order.
void SnowScene::advanceStep(double h, bool allowsPowderSlides) {
    // The clock moves first, so the shedding window and the sway of the flakes see the time at the
    // end of this sub-step.
    time_ += h;

    decorations_.advance(h);  // whatever the options

    if (options_.christmas) {
        // Flights and deliveries age; occasional flybys go to the display under the pointer, or
        // the first; the visiting characters walk (standing still without motion). The vehicle joins
        // here with its model. What the deliveries brought becomes decorations last.
        const std::optional<Rect> display = christmasDisplay_   ? christmasDisplay_
                                            : displays_.empty() ? std::nullopt
                                                                : std::optional(displays_[0]);
        christmas_.advance(h, options_, allowsDecorativeMotion_, display);
        const auto& vehicle = christmas_.vehicle();
        const std::vector<double> obstacles =
            christmasObstacles(vehicle ? std::optional(vehicle->ledge) : std::nullopt);
        christmas_.advanceVehicle(h, allowsDecorativeMotion_, obstacles, powder_, christmasWindowDrag_,
                                  static_cast<int>(powderSpills_.size()) < spillLimit, displays_);
        // The vehicle was told whether the spill list had room.
        if (auto spill = christmas_.takeSpill()) powderSpills_.push_back(*spill);
        companions_->advance(h, allowsDecorativeMotion_);
        syncDeliveries();
    }

    advanceSnowmen(h);

    settlePowder(h);
    advanceFallingBalls(h);
    advanceFragments(h);
    shedBetweenSamples();
    advanceSpills(h);
    gustStage(h);
    advanceFlakes(h);
    slideStage(h, allowsPowderSlides);
}

void SnowScene::settlePowder(double h) {
    meltElapsed_ += h;
    // Beds settle only once a full period has built up, and then for all the time gathered, which
    // is why the counter returns to zero and keeps no remainder.
    if (!(meltElapsed_ >= Step::settlingPeriod)) return;
    // Runs from 0.27 at intensity 0 to 1.02 at intensity 1.
    const double deposition = 0.27 + 0.75 * options_.intensity;
    for (auto& [id, bed] : powder_) {
        // Fresh snow never grows under a snowball being rolled.
        bed.settle(meltElapsed_, isRollingOn(id) ? 0 : deposition, displays_);
    }
    meltElapsed_ = 0;
}

void SnowScene::advanceFallingBalls(double h) {
    static constexpr SprayPuff expiry{18, 0.75, 2.2, -38, 16, 0};
    // Code called from this loop must not add to fallingBalls_: that could invalidate the running
    // iteration, and the final assignment would discard the addition.
    std::vector<FallingBall> next;
    next.reserve(fallingBalls_.size());
    for (FallingBall ball : fallingBalls_) {
        ball.speed += Play::ballGravity * h;
        ball.age += h;
        const Point old = ball.position;
        ball.position = {ball.position.x + ball.velocityX * h, ball.position.y + ball.speed * h};
        if (ball.canHitSnowmen) {
            // The hit is tested before the age, so a ball that reaches a snowman in its last
            // sub-step breaks it and leaves no expiry puff.
            if (const auto hit = snowmanHit(old, ball.position, ball.radius)) {
                breakSnowman(hit->index, hit->point, {ball.velocityX, ball.speed});
                continue;
            }
        }
        if (ball.age > ball.lifetime) {
            if (allowsDecorativeMotion_) {
                SprayPuff puff = expiry;
                // The spray keeps some of the ball's sideways motion: a velocity of 100 gives a
                // drift of 12.
                puff.drift = 0.12 * ball.velocityX;
                sprayPuff(ball.position, puff);
            }
            continue;
        }
        next.push_back(ball);
    }
    fallingBalls_ = std::move(next);
}

void SnowScene::advanceFragments(double h) {
    static constexpr SprayPuff shardPuff{3, 0.65, 1.6, 10, 40, 0};
    std::vector<SnowmanFragment> next;
    next.reserve(snowmanFragments_.size());
    for (SnowmanFragment f : snowmanFragments_) {
        const double age = f.age + h;
        if (age >= f.lifetime) continue;
        f.velocity.y += Play::fragmentGravity * h;
        f.position = {f.position.x + f.velocity.x * h, f.position.y + f.velocity.y * h};
        f.angle += f.spin * h;
        // True only in the sub-step where the age crosses the threshold, so a shard puffs at most
        // once. f.age must therefore keep its old value until this test is done.
        if (f.age < Play::fragmentPuffAge && Play::fragmentPuffAge <= age && allowsDecorativeMotion_) {
            SprayPuff puff = shardPuff;
            puff.drift = 0.3 * f.velocity.x;
            sprayPuff(f.position, puff);
        }
        f.age = age;
        next.push_back(f);
    }
    snowmanFragments_ = std::move(next);
}

void SnowScene::shedBetweenSamples() {
    for (auto& [id, bed] : powder_) {
        // Only beds with a positive baseline take part. Until the window since their last movement
        // has passed they shed again; after that their tracking is reset.
        if (!(bed.dragBaselineMass > 0)) continue;
        if (time_ - bed.lastMovedAt <= Shedding::window) {
            flushDragPowder(bed);
            continue;
        }
        bed.resetDragShedding();  // the move is over
    }
}

void SnowScene::sprayPuff(Point centre, const SprayPuff& puff) {
    if (!allowsDecorativeMotion_) return;
    // With room for 5 more flakes, a puff of 18 makes 5. At or above the limit n is zero or
    // negative and the loop does not run.
    const int n = std::min(puff.atMost, flakeLimit - static_cast<int>(flakes_.size()));
    for (int k = 0; k < n; ++k) {
        // Each draw has its own statement, which fixes its place in the random sequence; as
        // arguments of one call the order would be unspecified.
        const double dx = random_.uniform(-6, 6);
        const double dy = random_.uniform(-3, 3);
        const double size = random_.uniform(puff.sizeLow, puff.sizeHigh);
        const double depth = random_.uniform(0.2, 0.65);
        const double speed = random_.uniform(puff.speedLow, puff.speedHigh);
        const double angle = random_.uniform(0, 6.28);
        const double vx = random_.uniform(-33, 33) + puff.drift;
        const double lifetime = random_.uniform(0.35, 1.12);
        Flake f;
        f.p = {centre.x + dx, centre.y + dy};
        f.size = size;
        f.depth = depth;
        f.speed = speed;
        f.angle = angle;
        f.vx = vx;
        f.lifetime = lifetime;
        f.display = 0;
        f.settles = false;
        flakes_.push_back(f);
    }
}

void SnowScene::advanceFlakes(double h) {
    const double wind = windVelocity();
    // A power of the elapsed time makes the decay independent of the sub-step count: after one
    // second 53% of the sideways speed is left, however the second was divided.
    const double sprayDecay = std::pow(0.53, h);
    std::vector<Rect> ambientBounds;
    std::vector<Rect> sprayBounds;
    for (const Rect& d : displays_) {
        ambientBounds.push_back(d.insetBy(-Flakes::ambientMargin, -Flakes::ambientMargin));
        sprayBounds.push_back(d.insetBy(-38, -30));
    }
    const bool landing = options_.accumulation;

    std::vector<int> counts(displays_.size(), 0);
    std::vector<Flake> next;
    next.reserve(flakes_.size());
    for (Flake f : flakes_) {
        if (f.isSpray()) {
            f.lifetime -= h;
            if (f.lifetime <= 0) continue;
            f.speed += Flakes::sprayGravity * h;
            f.vx *= sprayDecay;
            f.p = {f.p.x + f.vx * h, f.p.y + f.speed * h};
            f.angle += spinRate(f.depth) * h;
            // Spray lives on while it is near any display, whereas an ambient flake below must
            // stay near its own.
            if (std::none_of(sprayBounds.begin(), sprayBounds.end(), [&](const Rect& r) { return r.contains(f.p); })) {
                continue;
            }
            next.push_back(f);
            continue;
        }

        // Sideways speed is worked out afresh, not accumulated. At depth 0.5 it is 0.94 of the
        // wind plus a sway of up to 10 either way, so nearer flakes of greater depth value drift
        // and swing more.
        f.vx = wind * (0.59 + 0.7 * f.depth) + (4 + 12 * f.depth) * std::sin((f.depth + 0.85) * time_ + f.phase);
        const double oldY = f.p.y;
        f.p = {f.p.x + f.vx * h, f.p.y + f.speed * h};
        f.angle += spinRate(f.depth) * h;
        // The display index is used unchecked here and in counts, so it must fit the current
        // display list.
        if (!ambientBounds[f.display].contains(f.p)) continue;

        if (landing && f.settles) {
            // Only the highest ledge crossed in this sub-step is tried.
            const Ledge* best = nullptr;
            double bestTop = 0;
            for (const Ledge& l : ledges_) {
                const double top = l.frame.minY();
                // The start is excluded and the end included: with a top at 190, a move from 189
                // to 190 crosses it, and the next move from 190 does not cross it again.
                if (!(oldY < top && top <= f.p.y)) continue;
                if (best && !(top < bestTop)) continue;
                if (!l.contains(f.p.x, 0)) continue;
                best = &l;
                bestTop = top;
            }
            if (best) {
                auto bed = powder_.find(best->id);
                if (bed != powder_.end()) {
                    const int i = bed->second.index(f.p.x);
                    // The cell must exist before its level is read. A flake over a full cell falls
                    // on past the ledge.
                    if (bed->second.hasCell(i) && bed->second.levels[i] < Powder::capacity(i)) {
                        // Adds 0.34 at depth 0 and 0.83 at depth 1. The flake is then dropped
                        // without being counted, which makes room for a replacement.
                        bed->second.add(f.p.x, 0.34 + 0.49 * f.depth, 0);
                        continue;
                    }
                }
            }
        }
        ++counts[f.display];
        next.push_back(f);
    }
    flakes_ = std::move(next);

    // Flakes that landed or left are replaced by ones entering at the top or the left edge.
    for (std::size_t i = 0; i < displays_.size(); ++i) {
        // With a target of 40 and 37 flakes left, three are spawned. A surplus is not removed
        // here; it shrinks as flakes land or leave. Spawning follows the list swap, which would
        // otherwise overwrite the newcomers.
        for (int k = counts[i]; k < ambientTargets_[i]; ++k) spawn(static_cast<int>(i), false);
    }
}

}  // namespace quill
