#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "snow/SnowSceneFixtures.h"
#include "snow/SnowSceneProbe.h"

using namespace quill;
using namespace quill::test;

namespace {

int sprayCount(const SnowScene& s) {
    return static_cast<int>(
        std::count_if(s.flakes().begin(), s.flakes().end(), [](const Flake& f) { return f.isSpray(); }));
}

// Two windows under 3 pt of snow: ledge 1 with its top at y 500 (open from x 210 to 990) and
// ledge 2 with its top at y 700 (open from 1110 to 1690). No wind, so no gusts.
class SnowPlay : public ::testing::Test {
protected:
    SnowPlay() : scene(21) {
        scene.setOptions(makeOptions(0.5, 0));
        scene.setDisplays({fullHD});
        scene.setLedges({openWindow(1, {200, 500, 800, 300}), openWindow(2, {1100, 700, 600, 200})});
        fill(1, 3);
        fill(2, 3);
    }
    void fill(LedgeID id, double depth) {
        for (double& l : scene.editPowder().at(id).levels) l = depth;
    }
    // A stack standing at world x on a ledge, set up directly.
    SnowStack& put(LedgeID ledge, double x, std::vector<double> sizes, SnowmanStyle style = SnowmanStyle::classic) {
        SnowStack s;
        s.id = 1000 + static_cast<int>(scene.stacks().size());
        s.ledge = ledge;
        s.x = x - scene.powder().at(ledge).ledge.frame.minX();
        s.sizes = std::move(sizes);
        s.style = style;
        SnowSceneProbe::stacks(scene).push_back(s);
        return SnowSceneProbe::stacks(scene).back();
    }
    Point base(const SnowStack& s) const { return *scene.stackBase(s); }
    Point topOf(const SnowStack& s) const { return {base(s).x, base(s).y - s.height()}; }
    // A ball of exactly this radius in the hand, taken from a stack set up far to the right.
    void hold(double radius) {
        const SnowStack& s = put(2, 1650, {radius});
        scene.beginPickup(s.id, topOf(s));
        ASSERT_TRUE(scene.drag());
        ASSERT_EQ(scene.drag()->radius, radius);
    }
    // Rolls a new ball along a ledge's top, 5 pt per move, until it reaches the radius.
    void rollTo(double radius, LedgeID ledge = 1, double x = 300) {
        const double y = scene.powder().at(ledge).ledge.frame.minY();
        scene.beginRoll(ledge, {x, y});
        ASSERT_TRUE(scene.drag());
        while (scene.drag()->radius < radius) {
            x += 5;
            scene.moveDrag({x, y});
            ASSERT_TRUE(scene.drag()->rolling);
        }
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) scene.advance(1.0 / 60);
    }
    SnowScene scene;
};

}  // namespace

TEST_F(SnowPlay, StackBaseSitsAQuarterIntoThePowder) {
    scene.editPowder().at(1).levels[10] = 4;  // x 290
    const SnowStack& s = put(1, 290, {10});
    EXPECT_EQ(scene.stackBase(s), (Point{290, 500 - 0.75 * 4}));
    SnowStack between = s;
    between.x = 94.5;  // halfway to a cell holding 3
    EXPECT_EQ(scene.stackBase(between), (Point{294.5, 500 - 0.75 * 3.5}));
    SnowStack nowhere = s;
    nowhere.ledge = 77;
    EXPECT_FALSE(scene.stackBase(nowhere));
}

TEST_F(SnowPlay, RollStartNeedsOpenPowderSevenTenthsDeep) {
    struct Case {
        double x, depth;
        bool starts;
    } cases[] = {
        {215, 0.7, true},    {214.9, 0.7, false}, {985, 0.7, true},
        {985.1, 0.7, false}, {500, 0.69, false},  {500, 0.7, true},
    };
    for (const auto& c : cases) {
        fill(1, c.depth);
        scene.beginRoll(1, {c.x, 500});
        ASSERT_EQ(scene.drag().has_value(), c.starts) << c.x << " " << c.depth;
        if (!c.starts) continue;
        const SnowDrag d = *scene.drag();
        EXPECT_EQ(d.radius, 4.5);
        EXPECT_EQ(d.source, 1u);
        EXPECT_TRUE(d.rolling);
        EXPECT_EQ(d.distance, 0);
        EXPECT_EQ(d.lastMotionAt, -std::numeric_limits<double>::infinity());
        scene.cancelDrag();
    }
    fill(1, 3);
    scene.beginRoll(77, {500, 500});  // no bed
    EXPECT_FALSE(scene.drag());
    scene.beginRoll(1, {std::numeric_limits<double>::quiet_NaN(), 500});
    EXPECT_FALSE(scene.drag());
    // One held snowball at a time.
    scene.beginRoll(1, {500, 500});
    const SnowDrag held = *scene.drag();
    scene.beginRoll(2, {1400, 700});
    EXPECT_EQ(scene.drag(), held);
}

TEST_F(SnowPlay, PressAndReleaseInPlaceMakesNothing) {
    const auto powder = scene.powder();
    scene.beginRoll(1, {500, 500});
    scene.finishDrag({500, 500});
    EXPECT_FALSE(scene.drag());
    EXPECT_TRUE(scene.stacks().empty());
    EXPECT_TRUE(scene.fallingBalls().empty());
    EXPECT_EQ(scene.powder(), powder);
}

TEST_F(SnowPlay, RollingGathersTheSnowItGrowsBy) {
    fill(1, 0.7);
    scene.beginRoll(1, {300, 500});
    const double before = bedMass(scene.powder().at(1));
    scene.moveDrag({350, 500});  // ten gathering steps of 5 pt
    const SnowDrag d = *scene.drag();
    const double taken = before - bedMass(scene.powder().at(1));
    EXPECT_GT(taken, 1);
    EXPECT_NEAR(d.radius, 4.5 + 1.18 * taken, 1e-9);
    EXPECT_DOUBLE_EQ(d.distance, 50);
    EXPECT_DOUBLE_EQ(d.rotation, 50 / 4.5);
    EXPECT_EQ(d.previousX, 350);
    EXPECT_EQ(d.velocity, (Point{0, 0}));
    // Moving more than 120 pt at once counts only 120.
    scene.moveDrag({600, 500});
    EXPECT_DOUBLE_EQ(scene.drag()->distance, 170);

    // On deep snow the ball stops growing at 18 and then takes nothing more.
    fill(1, 7);
    double x = 600;
    for (int i = 0; i < 40; ++i) {
        x += i % 2 ? -30 : 30;
        scene.moveDrag({x, 500});
        ASSERT_LE(scene.drag()->radius, 18);
    }
    ASSERT_EQ(scene.drag()->radius, 18);
    const auto powder = scene.powder();
    const double distance = scene.drag()->distance;
    scene.moveDrag({x + 40, 500});
    EXPECT_EQ(scene.powder(), powder);
    EXPECT_EQ(scene.drag()->distance, distance);
}

TEST_F(SnowPlay, RollingSprayOnBothSides) {
    scene.beginRoll(1, {300, 500});
    scene.moveDrag({320, 500});
    const auto& flakes = scene.flakes();
    ASSERT_EQ(sprayCount(scene), 4);
    EXPECT_EQ(scene.lastRollSpray(), scene.time());
    // Two to the left of the ball, drifting left; two to the right, drifting right.
    const double r = scene.drag()->radius;
    for (std::size_t k = flakes.size() - 4; k < flakes.size(); ++k) {
        const double side = k < flakes.size() - 2 ? -1 : 1;
        EXPECT_NEAR(flakes[k].p.x, 320 + 0.65 * r * side, 6);
        EXPECT_NEAR(flakes[k].p.y, 498, 3);
        EXPECT_NEAR(flakes[k].vx, 15 * side, 33);
    }
    // Not again within 0.055 s.
    scene.moveDrag({340, 500});
    EXPECT_EQ(sprayCount(scene), 4);
}

TEST_F(SnowPlay, PointerVelocitySamples) {
    // A carried ball keeps what moveDrag samples; the time since the last sample decides.
    struct Case {
        double dt, dx;
        Point velocity;
        bool sampled;
    } cases[] = {
        {1.0 / 60, 10, {600, 0}, true},    {1.0 / 60, 30, {1100, 0}, true},  // capped
        {0.125, 10, {0, 0}, false},                                          // too old: reset
        {0.001, 10, {200, 0}, false},                                        // too soon: kept
        {1.0 / 60, 0.05, {200, 0}, false},                                   // hardly moved: kept
    };
    for (const auto& c : cases) {
        hold(8);
        scene.moveDrag({1650, 600});
        frames(1);
        scene.moveDrag({1650 + 200.0 / 60, 600});  // 200 pt/s to start with
        const double sampledAt = scene.time();
        scene.advance(c.dt);
        scene.moveDrag({scene.drag()->position.x + c.dx, 600});
        const SnowDrag d = *scene.drag();
        EXPECT_NEAR(d.velocity.x, c.velocity.x, 1e-6) << c.dt << " " << c.dx;
        EXPECT_EQ(d.velocity.y, 0);
        EXPECT_EQ(d.lastMotionAt, c.sampled ? scene.time() : sampledAt) << c.dt << " " << c.dx;
        EXPECT_EQ(d.sampleTime, scene.time());
        scene.cancelDrag();
    }
}

TEST_F(SnowPlay, LiftedBallIsThrownOnAFlickAndDroppedAfterARest) {
    struct Case {
        int restFrames;
        bool thrown;
    } cases[] = {{0, true}, {7, true}, {8, false}};  // 7/60 s is within 0.12 s, 8/60 is not
    for (const auto& c : cases) {
        SnowSceneProbe::balls(scene).clear();
        fill(1, 3);
        rollTo(6);
        const Point at = scene.drag()->position;
        scene.moveDrag({at.x, 460});  // 40 pt above the ledge
        EXPECT_FALSE(scene.drag()->rolling);
        frames(1);
        scene.moveDrag({at.x + 5, 456});  // 300 pt/s right, 240 up
        frames(c.restFrames);
        const double radius = scene.drag()->radius;
        scene.finishDrag({at.x + 5, 456});
        EXPECT_FALSE(scene.drag());
        ASSERT_EQ(scene.fallingBalls().size(), 1u) << c.restFrames;
        const FallingBall& b = scene.fallingBalls()[0];
        EXPECT_EQ(b.position, (Point{at.x + 5, 456}));
        EXPECT_EQ(b.radius, radius);
        EXPECT_TRUE(b.canHitSnowmen);
        if (c.thrown) {
            EXPECT_EQ(b.lifetime, 1.35);
            EXPECT_NEAR(b.velocityX, 300, 1e-6);
            EXPECT_NEAR(b.speed, -240, 1e-6);
        } else {
            // Dropped: no ledge top lies within 30 pt of the release point.
            EXPECT_EQ(b.lifetime, 0.47);
            EXPECT_EQ(b.speed, 46);
            EXPECT_EQ(b.velocityX, 0);
        }
        EXPECT_TRUE(scene.stacks().empty());
    }
}

TEST_F(SnowPlay, BallsGoOnStacksTheyAreSmallEnoughFor) {
    // A ball is put on a stack only when its radius is at most 0.86 of the stack's top ball; a
    // ball released on a snowman breaks it instead of joining it.
    enum class Outcome { stacked, falls, breaks };
    struct Case {
        double held;
        std::vector<double> stack;
        Outcome outcome;
    } cases[] = {
        {8.6, {10}, Outcome::stacked},
        {8.7, {10}, Outcome::falls},  // too crowded to be set down beside it
        {6, {14, 10}, Outcome::stacked},
        {5.2, {14, 10, 8}, Outcome::breaks},
    };
    for (const auto& c : cases) {
        SnowSceneProbe::stacks(scene).clear();
        SnowSceneProbe::balls(scene).clear();
        put(1, 600, c.stack);
        hold(c.held);
        const int spray = sprayCount(scene);
        scene.finishDrag(topOf(scene.stacks()[0]));
        ASSERT_FALSE(scene.drag());
        if (c.outcome == Outcome::breaks) {
            EXPECT_TRUE(scene.stacks().empty());
            EXPECT_EQ(scene.snowmanFragments().size(), 12u);
            continue;
        }
        ASSERT_EQ(scene.stacks().size(), 1u);
        const SnowStack s = scene.stacks()[0];
        if (c.outcome == Outcome::stacked) {
            EXPECT_EQ(s.sizes.size(), c.stack.size() + 1) << c.held;
            EXPECT_EQ(s.sizes.back(), c.held);
            EXPECT_EQ(s.settledAt, scene.time());
            EXPECT_EQ(s.complete(), c.stack.size() == 2);  // the third ball makes a snowman
            EXPECT_EQ(sprayCount(scene), spray + 9);
            EXPECT_TRUE(scene.fallingBalls().empty());
        } else {
            EXPECT_EQ(s.sizes, c.stack) << c.held;
            EXPECT_EQ(scene.fallingBalls().size(), 1u) << c.held;
        }
    }
}

TEST_F(SnowPlay, StackingReachAndTheNearerStack) {
    // The release point must lie within top + 9 in x and 34 in y of a stack's top.
    struct Case {
        Point offset;
        bool stacked;
    } cases[] = {{{19, 0}, true}, {{19.5, 0}, false}, {{0, 34}, true}, {{0, -34}, true}, {{0, -34.5}, false}};
    for (const auto& c : cases) {
        SnowSceneProbe::stacks(scene).clear();
        SnowSceneProbe::balls(scene).clear();
        put(1, 600, {10});
        hold(6);
        const Point top = topOf(scene.stacks()[0]);
        scene.finishDrag({top.x + c.offset.x, top.y + c.offset.y});
        EXPECT_EQ(scene.stacks()[0].sizes.size(), c.stacked ? 2u : 1u) << c.offset.x << " " << c.offset.y;
    }

    // Two stacks in reach: the nearer in x takes the ball, whatever their order.
    SnowSceneProbe::stacks(scene).clear();
    put(1, 620, {10});
    put(1, 600, {12});
    hold(6);
    scene.finishDrag({611, topOf(scene.stacks()[0]).y});
    EXPECT_EQ(scene.stacks()[0].sizes.size(), 2u);
    EXPECT_EQ(scene.stacks()[1].sizes.size(), 1u);
}

TEST_F(SnowPlay, SetDownOnTheNearestLedgeTop) {
    // A slow ball released within 30 pt of a ledge's top becomes a stack there.
    rollTo(7);
    const SnowDrag d = *scene.drag();
    scene.finishDrag({d.position.x, 520});
    ASSERT_EQ(scene.stacks().size(), 1u);
    const SnowStack& s = scene.stacks()[0];
    EXPECT_EQ(s.id, 1);
    EXPECT_EQ(scene.nextID(), 2);
    EXPECT_EQ(s.ledge, 1u);
    EXPECT_DOUBLE_EQ(s.x, d.position.x - 200);
    EXPECT_EQ(s.sizes, std::vector<double>{d.radius});
    EXPECT_EQ(s.style, SnowmanStyle::classic);
    EXPECT_EQ(s.visibleAge, 0);

    // Too close to a stack: the ball falls instead; a ball rolled there cannot hit snowmen.
    rollTo(7, 1, 700);
    scene.finishDrag({s.x + 200 + 13, 500});
    EXPECT_EQ(scene.stacks().size(), 1u);
    ASSERT_EQ(scene.fallingBalls().size(), 1u);
    EXPECT_FALSE(scene.fallingBalls()[0].canHitSnowmen);
}

TEST_F(SnowPlay, AtTheStackLimitASlowBallFalls) {
    for (int i = 0; i < SnowScene::stackLimit; ++i) put(2, 1120 + 19 * i, {5.5});
    rollTo(6);
    scene.finishDrag(scene.drag()->position);
    EXPECT_EQ(scene.stacks().size(), 30u);
    ASSERT_EQ(scene.fallingBalls().size(), 1u);
    EXPECT_EQ(scene.fallingBalls()[0].speed, 46);
    EXPECT_EQ(scene.fallingBalls()[0].lifetime, 0.47);

    // With 16 balls in flight a released ball simply vanishes.
    SnowSceneProbe::balls(scene).resize(16);
    rollTo(6, 1, 600);
    scene.finishDrag(scene.drag()->position);
    EXPECT_EQ(scene.fallingBalls().size(), 16u);
}

TEST_F(SnowPlay, PickupTakesTheTopBallOrTheWholeSnowman) {
    const SnowStack two = put(1, 400, {12, 9});
    scene.beginPickup(two.id, topOf(two));
    ASSERT_TRUE(scene.drag());
    EXPECT_EQ(scene.drag()->radius, 9);
    EXPECT_EQ(scene.drag()->distance, 8);
    EXPECT_FALSE(scene.drag()->rolling);
    EXPECT_FALSE(scene.drag()->source);
    EXPECT_EQ(scene.stacks()[0].sizes, std::vector<double>{12});
    scene.cancelDrag();

    SnowmanStyle dressed;
    dressed.hat = SnowmanStyle::Hat::topHat;
    dressed.body = SnowmanStyle::Body::tall;
    SnowStack& man = put(1, 700, {15, 11, 8}, dressed);
    man.visibleAge = 1234;
    const SnowStack snowman = man;
    const Point grip{700, base(snowman).y - 30};
    scene.beginPickup(snowman.id, grip);
    ASSERT_TRUE(scene.drag());
    EXPECT_EQ(scene.drag()->carriedStack, snowman);
    EXPECT_EQ(scene.drag()->radius, 15);
    EXPECT_EQ(scene.drag()->stackOffset, (Point{0, 30}));
    EXPECT_EQ(scene.stacks().size(), 1u);

    // Set down on the other window, it keeps its id, style and melt age.
    frames(2);
    scene.finishDrag({1400, 675});
    ASSERT_EQ(scene.stacks().size(), 2u);
    const SnowStack& moved = scene.stacks()[1];
    EXPECT_EQ(moved.id, snowman.id);
    EXPECT_EQ(moved.ledge, 2u);
    EXPECT_DOUBLE_EQ(moved.x, 300);
    EXPECT_EQ(moved.sizes, snowman.sizes);
    EXPECT_EQ(moved.style, dressed);
    EXPECT_GE(moved.visibleAge, 1234);
    EXPECT_EQ(moved.settledAt, scene.time());
}

TEST_F(SnowPlay, CarriedSnowmanGoesBackWhenItCannotStand) {
    // Released with no ledge top within 40 pt, on too short a stretch, or too near another stack.
    struct Case {
        const char* what;
        Point release;  // the pointer; the snowman's ground point lies 30 pt below it
    } cases[] = {
        {"no ledge near", {1400, 600}},
        {"off the open stretch", {1680, 675}},
        {"next to a stack", {1301, 675}},  // 29 pt from it, under 12 + 15 + 3
    };
    for (const auto& c : cases) {
        SnowSceneProbe::stacks(scene).clear();
        put(2, 1330, {12});
        SnowStack& man = put(1, 700, {15, 11, 8});
        man.settledAt = -5;
        const SnowStack snowman = man;
        scene.beginPickup(snowman.id, {700, base(snowman).y - 30});
        frames(1);
        scene.finishDrag(c.release);
        ASSERT_EQ(scene.stacks().size(), 2u) << c.what;
        EXPECT_EQ(scene.stacks()[1].ledge, 1u) << c.what;
        EXPECT_EQ(scene.stacks()[1].x, snowman.x) << c.what;
        EXPECT_EQ(scene.stacks()[1].settledAt, -5) << c.what;
    }
    // A snowman lifted from the stack ledge and put back can stand there again at once.
    {
        SnowSceneProbe::stacks(scene).clear();
        const SnowStack snowman = put(1, 700, {15, 11, 8});
        scene.beginPickup(snowman.id, {700, 400});
        scene.finishDrag({700, 400});
        EXPECT_EQ(scene.stacks().size(), 1u);
    }
}

TEST_F(SnowPlay, CarriedSnowmanOffEveryLedgeAfterItsWindowClosedIsGone) {
    const SnowStack snowman = put(1, 700, {15, 11, 8});
    scene.beginPickup(snowman.id, {700, 400});
    // Its window leaves the list while it is carried; the carried snowman stays in the hand.
    scene.setLedges({openWindow(2, {1100, 700, 600, 200})});
    ASSERT_TRUE(scene.drag());
    frames(3);
    scene.finishDrag({300, 300});
    EXPECT_FALSE(scene.drag());
    EXPECT_TRUE(scene.stacks().empty());
    EXPECT_TRUE(scene.fallingBalls().empty());
    frames(60);
    EXPECT_TRUE(scene.stacks().empty());
}

TEST_F(SnowPlay, CancelDragPutsASnowmanBackWithAPuff) {
    for (bool motion : {true, false}) {
        SnowSceneProbe::stacks(scene).clear();
        scene.setAllowsDecorativeMotion(motion);
        const SnowStack snowman = put(1, 700, {15, 11, 8});
        scene.beginPickup(snowman.id, {700, 400});
        scene.moveDrag({900, 300});
        const int spray = sprayCount(scene);
        scene.cancelDrag();
        EXPECT_FALSE(scene.drag());
        ASSERT_EQ(scene.stacks().size(), 1u);
        EXPECT_EQ(scene.stacks()[0], snowman);
        EXPECT_EQ(sprayCount(scene), spray + (motion ? 9 : 0));
        if (motion) {
            EXPECT_NEAR(scene.flakes().back().p.x, 900, 6);
        }
    }
    scene.cancelDrag();  // nothing held: nothing happens
    EXPECT_EQ(scene.stacks().size(), 1u);
}

TEST_F(SnowPlay, ForgetStacksDropsAHeldSnowmanButNotABall) {
    put(1, 400, {10});
    const SnowStack snowman = put(1, 700, {15, 11, 8});
    put(2, 1300, {10});
    scene.beginPickup(snowman.id, {700, 400});
    const int spray = sprayCount(scene);
    scene.forgetStacks(1);
    EXPECT_FALSE(scene.drag());
    EXPECT_EQ(sprayCount(scene), spray);
    ASSERT_EQ(scene.stacks().size(), 1u);
    EXPECT_EQ(scene.stacks()[0].ledge, 2u);
    EXPECT_FALSE(scene.stackWindows().contains(1));

    // A loose ball stays in the hand, even one rolled on the forgotten window.
    rollTo(6, 2, 1200);
    scene.forgetStacks(2);
    EXPECT_TRUE(scene.drag());
    EXPECT_TRUE(scene.stacks().empty());
    scene.finishDrag(scene.drag()->position);
    EXPECT_FALSE(scene.drag());
}

TEST_F(SnowPlay, VanishedRollingLedgeCancelsTheBallEvenWhenRetained) {
    rollTo(6, 2, 1200);
    scene.setLedges({openWindow(1, {200, 500, 800, 300})}, 0.11, {2});
    EXPECT_FALSE(scene.drag());
    // A ball taken from a stack has no source ledge and survives a ledge update.
    const SnowStack s = put(1, 400, {7});
    scene.beginPickup(s.id, topOf(s));
    scene.setLedges({});
    EXPECT_TRUE(scene.drag());
}

TEST_F(SnowPlay, PickupAreas) {
    const SnowStack ball = put(1, 400, {10});
    const SnowStack man = put(1, 700, {15, 11, 8});
    const Point b = base(ball);
    const Point m = base(man);
    const double h = man.height();
    struct Case {
        Point p;
        int id;  // 0: none
    } cases[] = {
        // A ball: within top + 4 of its centre, above the ledge's top.
        {{b.x, b.y - 18.6 + 8.6}, ball.id},
        {{b.x + 14, b.y - 10}, ball.id},
        {{b.x + 14.1, b.y - 10}, 0},
        {{b.x, 500}, 0},
        // A snowman: the rectangle 21 pt either side of its base, up to 18 pt over its head.
        {{m.x - 21, m.y - 1}, man.id},
        {{m.x + 20.99, m.y - h - 18}, man.id},
        {{m.x + 21, m.y - 1}, 0},
        {{m.x, m.y - h - 18.01}, 0},
        {{m.x, m.y}, 0},
    };
    for (const auto& c : cases) {
        const auto found = scene.pickupStack(c.p);
        EXPECT_EQ(found ? found->id : 0, c.id) << c.p.x << " " << c.p.y;
    }
    // Overlapping stacks: the later one.
    const SnowStack over = put(1, 702, {15, 11, 8});
    EXPECT_EQ(scene.pickupStack({700, m.y - 20})->id, over.id);
    // A stack too near the end of the open stretch cannot be picked up.
    const SnowStack edge = put(2, 1115, {10});
    EXPECT_FALSE(scene.pickupStack({1115, base(edge).y - 10}));
}

TEST_F(SnowPlay, StylesAndThePreviewSnowman) {
    SnowmanStyle sleepy;
    sleepy.face = SnowmanStyle::Face::sleepy;
    scene.addPreviewSnowman(sleepy);
    ASSERT_EQ(scene.stacks().size(), 1u);
    const SnowStack s = scene.stacks()[0];
    EXPECT_EQ(s.id, 1);
    EXPECT_EQ(s.ledge, 1u);
    EXPECT_DOUBLE_EQ(s.x, 560);
    EXPECT_EQ(s.sizes, (std::vector<double>{15, 11, 8}));
    EXPECT_EQ(s.style, sleepy);
    EXPECT_EQ(scene.nextID(), 2);
    scene.addPreviewSnowman();
    EXPECT_EQ(scene.stacks().size(), 1u);

    SnowmanStyle santa;
    santa.hat = SnowmanStyle::Hat::santa;
    scene.styleSnowman(1, santa);
    EXPECT_EQ(scene.stacks()[0].style, santa);
    scene.styleSnowman(99, sleepy);
    EXPECT_EQ(scene.stacks()[0].style, santa);

    SnowScene empty(1);
    empty.addPreviewSnowman();
    EXPECT_TRUE(empty.stacks().empty());
}

TEST_F(SnowPlay, BrokenPointsAreIgnored) {
    const double qnan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const SnowStack s = put(1, 400, {10});
    scene.beginPickup(s.id, {qnan, 400});
    EXPECT_FALSE(scene.drag());
    rollTo(7);
    const SnowDrag d = *scene.drag();
    scene.moveDrag({inf, 500});
    scene.moveDrag({500, qnan});
    EXPECT_EQ(scene.drag(), d);
    // A jump across the whole range of doubles leaves no broken velocity behind.
    frames(1);
    scene.moveDrag({1e308, -1e308});
    EXPECT_TRUE(scene.drag()->velocity.isFinite());
    scene.moveDrag(d.position);
    // A release without a usable point lets go where the ball was.
    scene.finishDrag({qnan, qnan});
    EXPECT_FALSE(scene.drag());
    ASSERT_EQ(scene.stacks().size(), 2u);
    EXPECT_DOUBLE_EQ(scene.stacks()[1].x, d.position.x - 200);
}

TEST_F(SnowPlay, AFourthBallIsNeverAdded) {
    // A ball still rolling (within 25 pt of the ledge's top) can reach the top of a stack whose
    // upper ball is large; it joins two balls but never a snowman.
    for (bool complete : {false, true}) {
        SnowSceneProbe::stacks(scene).clear();
        SnowSceneProbe::balls(scene).clear();
        fill(1, 3);
        put(1, 640, complete ? std::vector<double>{6, 6, 18} : std::vector<double>{6, 18});
        rollTo(6, 1, 620);
        scene.moveDrag({640, 475.5});
        ASSERT_TRUE(scene.drag()->rolling);
        scene.finishDrag({640, 475.5});
        ASSERT_EQ(scene.stacks().size(), 1u);
        EXPECT_EQ(scene.stacks()[0].sizes.size(), 3u) << complete;
        EXPECT_EQ(scene.fallingBalls().size(), complete ? 1u : 0u);  // too close to set down beside it
    }
}
