/*
 * Checks how a three-ball snowman is laid out, melts with age, is hit by a ball and breaks apart.
 * The layout cases call a static function with a hand-built stack. The rest share a fixture with
 * one snow-covered window, where stacks, balls and fragments are planted directly through the
 * probe, and then either advance the scene or call the hit test or the break itself. Expected
 * positions come from the scene's own segments for the planted stack, so the hit and break cases
 * rest on the layout cases being right.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "snow/SnowSceneFixtures.h"
#include "snow/SnowSceneProbe.h"

using namespace quill;
using namespace quill::test;

namespace {

using Segment = SnowScene::SnowmanSegment;

// Leaves window and position unset, because the segment layout takes the base point as a separate
// argument; put() fills them in for stacks that go into a scene.
SnowStack snowman(double age = 0, SnowmanStyle::Body body = SnowmanStyle::Body::round) {
    SnowStack s;
    s.sizes = {15, 11, 8};
    s.visibleAge = age;
    s.style.body = body;
    return s;
}

// One window (top at y 500, open from x 210 to 990) under 3 pt of snow.
class Snowmen : public ::testing::Test {
protected:
    Snowmen() : scene(31) {
        scene.setOptions(makeOptions(0.5, 0));
        scene.setDisplays({fullHD});
        scene.setLedges({window()});
        for (double& l : scene.editPowder().at(1).levels) l = 3;
    }
    static Ledge window(std::vector<Rect> inFront = {}) {
        return makeLedge(1, {200, 500, 800, 300}, {{210, 990}}, std::move(inFront));
    }
    // Stores x relative to the window's left edge at 200, so put(700) gives an offset of 500. The
    // returned reference points into the scene's vector: another put, a clear or a break
    // invalidates it, so copy the stack if it must outlive one of these.
    SnowStack& put(double x, double age = 0, std::vector<double> sizes = {15, 11, 8}) {
        SnowStack s = snowman(age);
        s.id = 100 + static_cast<int>(scene.stacks().size());
        s.ledge = 1;
        s.x = x - 200;
        s.sizes = std::move(sizes);
        SnowSceneProbe::stacks(scene).push_back(s);
        return SnowSceneProbe::stacks(scene).back();
    }
    // Dereferences the base unchecked, so the stack's window must be one the scene can give a base
    // for.
    std::vector<Segment> segments(const SnowStack& s) const {
        return SnowScene::snowmanSegments(s, *scene.stackBase(s));
    }
    SnowScene scene;
};

}  // namespace

// Melting runs linearly from age 900 to 3600 and is clamped at both ends. At 2250 it is half done,
// (2250 - 900) / 2700 = 0.5, so the width factor is 1 - 0.54 / 2 = 0.73 and the height factor 1 -
// 0.94 / 2 = 0.53. The tall body multiplies these by 0.92 and 1.1.
TEST(SnowmanSegments, SizesAndPlacesByMeltAndBody) {
    struct Case {
        double age;
        SnowmanStyle::Body body;
        double sx, sy;
    } cases[] = {
        {0, SnowmanStyle::Body::round, 1, 1},
        {900, SnowmanStyle::Body::round, 1, 1},
        {1800, SnowmanStyle::Body::round, 1 - 0.54 / 3, 1 - 0.94 / 3},
        {2250, SnowmanStyle::Body::round, 0.73, 0.53},
        {3600, SnowmanStyle::Body::round, 0.46, 0.06},
        {7200, SnowmanStyle::Body::round, 0.46, 0.06},
        {0, SnowmanStyle::Body::tall, 0.92, 1.1},
        {3600, SnowmanStyle::Body::tall, 0.92 * 0.46, 1.1 * 0.06},
    };
    const Point b{100, 500};
    for (const auto& c : cases) {
        const auto seg = SnowScene::snowmanSegments(snowman(c.age, c.body), b);
        ASSERT_EQ(seg.size(), 3u);
        // Each ball sits 1.86 radii above the one below and 0.25 sx further right.
        const double ys[] = {15, 27.9 + 11, 27.9 + 20.46 + 8};
        const double rs[] = {15, 11, 8};
        // A segment's size holds half-axes, not full extents, so an unmelted round ball of radius
        // 15 has width 15.
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(seg[i].center.x, 100 + 0.25 * i * c.sx, 1e-12) << c.age << " " << i;
            EXPECT_NEAR(seg[i].center.y, 500 - c.sy * ys[i], 1e-9) << c.age << " " << i;
            EXPECT_NEAR(seg[i].size.width, rs[i] * c.sx, 1e-12) << c.age << " " << i;
            EXPECT_NEAR(seg[i].size.height, rs[i] * c.sy, 1e-12) << c.age << " " << i;
        }
    }
    // Almost melted: about 46 % wide and 6 % high.
    const auto late = SnowScene::snowmanSegments(snowman(3599.9), b);
    EXPECT_NEAR(late[0].size.width / 15, 0.46, 1e-4);
    EXPECT_NEAR(late[0].size.height / 15, 0.06, 1e-4);
}

// The twin needs the same seed, options, ledges and starting levels, so that whatever else changes
// the beds during the step cancels out in the subtraction. The step of 1/60 s is longer than the
// 0.01 s left to the snowman, so it crosses 3600 within this one advance.
TEST_F(Snowmen, MeltingIntoThePowderAtAnHour) {
    // Twin scenes, one with a snowman about to melt: they differ only by its snow.
    SnowScene twin(31);
    twin.setOptions(makeOptions(0.5, 0));
    twin.setDisplays({fullHD});
    twin.setLedges({window()});
    twin.editPowder().at(1).levels = scene.powder().at(1).levels;
    put(600, 3600 - 0.01);
    put(400, 3000, {15, 11});  // a stack of two never ages
    // Taken before the advance, since the stack is gone afterwards.
    const Point base = *scene.stackBase(scene.stacks()[0]);

    scene.advance(1.0 / 60);
    twin.advance(1.0 / 60);
    ASSERT_EQ(scene.stacks().size(), 1u);
    EXPECT_EQ(scene.stacks()[0].sizes.size(), 2u);
    EXPECT_EQ(scene.stacks()[0].visibleAge, 3000);
    const Powder& bed = scene.powder().at(1);
    const int c = bed.index(base.x);
    for (int i = 0; i < bed.count(); ++i) {
        const double gain = bed.levels[i] - twin.powder().at(1).levels[i];
        // The melted snow lands on five cells around the base: 1.15 in the middle, 0.828 beside it
        // and 0.506 two cells away.
        const double expected = std::abs(i - c) <= 2 ? (1 - 0.28 * std::abs(i - c)) * 1.15 : 0;
        EXPECT_NEAR(gain, expected, 1e-12) << i;
    }
}

// Each case plants a fresh snowman at x 700 on the open window before applying its own ledges. The
// gap from 696 to 720 hides the base, while a stretch ending at 704 still shows it. A retained
// window keeps its stack, but the age stands still.
TEST_F(Snowmen, OnlyASnowmanThatCanBeSeenAges) {
    struct Case {
        const char* what;
        std::vector<Ledge> ledges;
        std::set<LedgeID> retained;
        bool ages;
    } cases[] = {
        {"in the open", {window()}, {}, true},
        {"behind a window in front", {window({{650, 400, 100, 200}})}, {}, false},
        {"on a covered stretch", {makeLedge(1, {200, 500, 800, 300}, {{210, 696}, {720, 990}})}, {}, false},
        {"just inside the stretch", {makeLedge(1, {200, 500, 800, 300}, {{210, 704}})}, {}, true},
        {"on a window that left the list", {}, {1}, false},
    };
    for (const auto& c : cases) {
        SnowSceneProbe::stacks(scene).clear();
        scene.setLedges({window()});
        put(700, 1000);
        scene.setLedges(c.ledges, 0.11, c.retained);
        scene.advance(1.0 / 60);
        ASSERT_EQ(scene.stacks().size(), 1u) << c.what;
        EXPECT_EQ(scene.stacks()[0].visibleAge > 1000, c.ages) << c.what;
    }

    // Off every screen it waits, and it goes on ageing when the screen returns.
    SnowSceneProbe::stacks(scene).clear();
    scene.setLedges({window()});
    put(700, 1000);
    // The two screens leave a gap from x 600 to 1000, with the snowman at 700 inside it.
    scene.setDisplays({{0, 0, 600, 1080}, {1000, 0, 900, 1080}});
    runFor(scene, 0.5);
    EXPECT_EQ(scene.stacks()[0].visibleAge, 1000);
    scene.setDisplays({fullHD});
    runFor(scene, 0.5);
    EXPECT_NEAR(scene.stacks()[0].visibleAge, 1000.5, 1e-6);
}

// The path is tested against each ball grown by the thrown ball's radius: 15 + 5 = 20, so a
// release at 19 hits and one at 20.01 misses. The reported point is pulled onto the snowman's own
// ball, at 0.999 of its radius (14.985 or 7.992), unless the path starts closer in, as at the
// centre.
TEST_F(Snowmen, HitTests) {
    const SnowStack& s = put(700);
    const auto seg = segments(s);
    const Point c0 = seg[0].center;  // the bottom ball, radius 15
    const Point c2 = seg[2].center;  // the head, radius 8
    struct Case {
        const char* what;
        Point from, to;
        double radius;
        bool hit;
        Point point;
    } cases[] = {
        {"released at the centre", c0, c0, 5, true, c0},
        {"released inside the grown ball", {c0.x + 19, c0.y}, {c0.x + 19, c0.y}, 5, true, {c0.x + 14.985, c0.y}},
        {"released just outside it", {c0.x + 20.01, c0.y}, {c0.x + 20.01, c0.y}, 5, false, {}},
        {"thrown through it", {c0.x - 100, c0.y}, {c0.x + 100, c0.y}, 5, true, {c0.x - 14.985, c0.y}},
        {"falling short", {c0.x - 100, c0.y}, {c0.x - 20.5, c0.y}, 5, false, {}},
        {"moving away", {c0.x + 30, c0.y}, {c0.x + 100, c0.y}, 5, false, {}},
        {"falling onto the head", {c2.x, c2.y - 50}, {c2.x, c2.y}, 6, true, {c2.x, c2.y - 7.992}},
        {"passing over the head", {c2.x - 50, c2.y - 14.1}, {c2.x + 50, c2.y - 14.1}, 6, false, {}},
    };
    for (const auto& c : cases) {
        const auto hit = scene.snowmanHit(c.from, c.to, c.radius);
        ASSERT_EQ(hit.has_value(), c.hit) << c.what;
        if (!hit) continue;
        EXPECT_EQ(hit->index, 0) << c.what;
        EXPECT_NEAR(hit->point.x, c.point.x, 1e-9) << c.what;
        EXPECT_NEAR(hit->point.y, c.point.y, 1e-9) << c.what;
    }
}

TEST_F(Snowmen, WhatCannotBeHit) {
    put(700, 0, {15, 11});  // two balls are no snowman
    const Point c0 = SnowScene::snowmanSegments(snowman(), *scene.stackBase(scene.stacks()[0]))[0].center;
    EXPECT_FALSE(scene.snowmanHit(c0, c0, 5));

    // A snowman's balls behind a window in front cannot be hit there; the rest can.
    SnowSceneProbe::stacks(scene).clear();
    // The sweep below runs 23.9 pt under the middle ball's centre, beyond that ball's grown radius
    // of 16, so only the hidden bottom ball could answer.
    scene.setLedges({window({{600, 470, 200, 40}})});  // covers the bottom ball, not the head
    const SnowStack& s = put(700);
    const auto seg = segments(s);
    EXPECT_FALSE(
        scene.snowmanHit({seg[0].center.x - 100, seg[0].center.y}, {seg[0].center.x + 100, seg[0].center.y}, 5));
    EXPECT_TRUE(scene.snowmanHit(seg[2].center, seg[2].center, 5));

    // Without displays nothing is visible.
    scene.setLedges({window()});
    scene.setDisplays({});
    EXPECT_FALSE(scene.snowmanHit(seg[2].center, seg[2].center, 5));
}

TEST_F(Snowmen, TheFirstSnowmanAlongThePathIsHit) {
    put(700);
    put(900);
    const Point c = segments(scene.stacks()[0])[0].center;
    // Leftward through both: the one at 900 comes first, though it is later in the list.
    EXPECT_EQ(scene.snowmanHit({1000, c.y}, {600, c.y}, 5)->index, 1);
    EXPECT_EQ(scene.snowmanHit({600, c.y}, {1000, c.y}, 5)->index, 0);

    // A falling ball crossing both in one sub-step breaks only the first.
    FallingBall ball;
    // Starts left of both snowmen and would end at x 950, past the one at 900, so a check of the
    // end position alone would miss them.
    ball.position = {650, c.y};
    ball.radius = 6;
    ball.speed = 0;
    ball.velocityX = 7200;  // 300 pt in a sub-step of 1/24 s
    ball.lifetime = 1.35;
    ball.canHitSnowmen = true;
    SnowSceneProbe::balls(scene).push_back(ball);
    scene.advance(1.0 / 24);
    EXPECT_TRUE(scene.fallingBalls().empty());
    ASSERT_EQ(scene.stacks().size(), 1u);
    // This is the offset from the window's edge, so the survivor is the snowman put at 900.
    EXPECT_EQ(scene.stacks()[0].x, 700);
    EXPECT_EQ(scene.snowmanFragments().size(), 12u);

    // A ball that may not hit snowmen passes through.
    ball.position = {800, c.y};
    ball.canHitSnowmen = false;
    SnowSceneProbe::balls(scene).push_back(ball);
    scene.advance(1.0 / 24);
    EXPECT_EQ(scene.stacks().size(), 1u);
    EXPECT_EQ(scene.fallingBalls().size(), 1u);
}

TEST_F(Snowmen, BreakingThrowsFragmentsUpAndReturnsNoSnow) {
    // A copy, because the break removes the stack that the reference would point to.
    const SnowStack s = put(700);
    const auto seg = segments(s);
    const auto powder = scene.powder();
    const std::size_t flakes = scene.flakes().size();
    const Point v{500, 900};
    SnowSceneProbe::breakSnowman(scene, 0, seg[1].center, v);
    EXPECT_TRUE(scene.stacks().empty());
    EXPECT_EQ(scene.powder(), powder);
    EXPECT_EQ(scene.flakes().size(), flakes + 28);
    const auto& fragments = scene.snowmanFragments();
    ASSERT_EQ(fragments.size(), 12u);
    for (std::size_t k = 0; k < fragments.size(); ++k) {
        const Segment& from = seg[k / 4];  // four per ball, bottom ball first
        // Offsets and radii scale with the smaller half-axis. For the bottom ball, 15, fragment
        // radii run from 4.65 to 7.2.
        const double rmin = std::min(from.size.width, from.size.height);
        const SnowmanFragment& f = fragments[k];
        EXPECT_LE(std::abs(f.position.x - from.center.x), 0.4 * rmin + 1e-9) << k;
        EXPECT_LE(std::abs(f.position.y - from.center.y), 0.35 * rmin + 1e-9) << k;
        EXPECT_GE(f.radius, 0.31 * rmin - 1e-9);
        EXPECT_LE(f.radius, 0.48 * rmin + 1e-9);
        // Thrown upward, pushed along the ball's flight: the vertical push is capped at 35.
        EXPECT_GE(f.velocity.x, -110 + 50);
        EXPECT_LE(f.velocity.x, 110 + 50);
        // The capped push shifts the vertical range from -112...-32 to -77...3.
        EXPECT_GE(f.velocity.y, -112 + 35);
        EXPECT_LE(f.velocity.y, -32 + 35);
        EXPECT_EQ(f.age, 0);
        EXPECT_EQ(f.lifetime, 0.95);
    }
}

// With 70 fragments in place, only 2 of the 12 fit under the limit of 72. The generator must end
// exactly where 8 draws per puff flake and 7 per added fragment leave it, so a skipped fragment
// may not draw. Changing the number of draws for either breaks this count.
TEST_F(Snowmen, FragmentLimitSkipsDrawsToo) {
    put(700);
    SnowSceneProbe::fragments(scene).resize(70);
    SnowRandom expected = scene.random();
    const int puff = std::min(28, SnowScene::flakeLimit - static_cast<int>(scene.flakes().size()));
    for (int k = 0; k < puff * 8 + 2 * 7; ++k) expected.uniform(0, 1);  // every draw costs alike
    SnowSceneProbe::breakSnowman(scene, 0, {700, 480}, {0, 0});
    EXPECT_EQ(scene.snowmanFragments().size(), 72u);
    EXPECT_EQ(scene.random(), expected);
}

TEST_F(Snowmen, WithoutDecorativeMotionAHitOnlyRemoves) {
    put(700);
    scene.setAllowsDecorativeMotion(false);
    // Snapshots are taken after motion is switched off, so they measure the break alone and not
    // the switch.
    const auto flakes = scene.flakes();
    const SnowRandom r = scene.random();
    SnowSceneProbe::breakSnowman(scene, 0, {700, 480}, {100, 0});
    EXPECT_TRUE(scene.stacks().empty());
    EXPECT_TRUE(scene.snowmanFragments().empty());
    EXPECT_EQ(scene.flakes(), flakes);
    EXPECT_EQ(scene.random(), r);
}
