#include <gtest/gtest.h>

#include <cmath>

#include "snow/SnowSceneFixtures.h"

using namespace quill;
using namespace quill::test;

namespace {

// A pointer driving a scene the way the Snow preview does: a press picks up the stack under it
// or starts a roll on the window, every later event comes one frame (1/60 s) after the last.
class Pointer {
public:
    explicit Pointer(SnowScene& scene) : scene_(scene) {}

    void press(Point p) {
        position_ = p;
        if (const auto stack = scene_.pickupStack(p)) {
            scene_.beginPickup(stack->id, p);
        } else {
            scene_.beginRoll(1, p);
        }
    }
    // Moves in equal steps of at most `step` points, one per frame.
    void moveTo(Point to, double step) {
        const double dx = to.x - position_.x;
        const double dy = to.y - position_.y;
        const int n = std::max(1, static_cast<int>(std::ceil(std::hypot(dx, dy) / step)));
        const Point from = position_;
        for (int i = 1; i <= n; ++i) {
            frame();
            position_ = {from.x + dx * i / n, from.y + dy * i / n};
            scene_.moveDrag(position_);
        }
    }
    // Rolls right along the ledge's top until the ball reaches the radius.
    void rollUntil(double radius) {
        while (scene_.drag() && scene_.drag()->radius < radius) moveTo({position_.x + 6, position_.y}, 6);
    }
    void release() { scene_.finishDrag(position_); }
    void frame() { scene_.advance(1.0 / 60); }
    Point position() const { return position_; }

private:
    SnowScene& scene_;
    Point position_;
};

Point stackTop(const SnowScene& s, const SnowStack& stack) {
    const Point base = *s.stackBase(stack);
    return {base.x, base.y - stack.height()};
}

}  // namespace

TEST(SnowPlaySession, BuildASnowmanAndBreakItWithAThrow) {
    SnowScene s(81);
    s.setOptions(makeOptions(0.4, 0));
    s.setDisplays({fullHD});
    s.setLedges({openWindow(1, {300, 600, 1000, 400})});  // top at 600, open from 310 to 1290
    s.seedPowder(1, 6);
    runFor(s, 1);
    Pointer hand(s);

    // The bottom ball: rolled to radius 14 and set down where it stops.
    const double massBefore = bedMass(s.powder().at(1));
    hand.press({400, 600});
    ASSERT_TRUE(s.drag());
    hand.rollUntil(14);
    const double bottom = s.drag()->radius;
    hand.release();
    ASSERT_EQ(s.stacks().size(), 1u);
    EXPECT_EQ(s.stacks()[0].sizes, std::vector<double>{bottom});
    EXPECT_LT(bedMass(s.powder().at(1)), massBefore - 5);  // the ball took its snow from the bed

    // The middle and the head: rolled elsewhere, lifted off the ledge and put on top.
    const double wanted[] = {9, 6};
    double x = 700;
    for (double radius : wanted) {
        hand.press({x, 600});
        ASSERT_TRUE(s.drag());
        hand.rollUntil(radius);
        const Point top = stackTop(s, s.stacks()[0]);
        hand.moveTo({hand.position().x, top.y}, 6);
        EXPECT_FALSE(s.drag()->rolling);
        hand.moveTo(top, 6);
        hand.release();
        EXPECT_FALSE(s.drag());
        x += 250;
    }
    ASSERT_EQ(s.stacks().size(), 1u);
    const SnowStack snowman = s.stacks()[0];
    ASSERT_TRUE(snowman.complete());
    EXPECT_EQ(snowman.sizes[0], bottom);
    EXPECT_GE(snowman.sizes[1], 9);
    EXPECT_LE(snowman.sizes[1], 0.86 * snowman.sizes[0]);
    EXPECT_LE(snowman.sizes[2], 0.86 * snowman.sizes[1]);

    // A loose ball set down at the right end of the window.
    hand.press({1150, 600});
    hand.rollUntil(7);
    hand.release();
    ASSERT_EQ(s.stacks().size(), 2u);
    const SnowStack loose = s.stacks()[1];
    EXPECT_FALSE(loose.complete());

    // Picked up and flicked left at the snowman from 150 pt away.
    const Point base = *s.stackBase(snowman);
    const auto segments = SnowScene::snowmanSegments(snowman, base);
    hand.press(stackTop(s, loose));
    ASSERT_TRUE(s.drag());
    EXPECT_FALSE(s.drag()->rolling);
    EXPECT_EQ(s.stacks().size(), 1u);
    const Point aim{base.x + 150, segments[1].center.y};
    hand.moveTo(aim, 10);
    hand.moveTo({aim.x - 10, aim.y}, 10);  // 600 pt/s to the left
    hand.release();
    ASSERT_EQ(s.fallingBalls().size(), 1u);
    EXPECT_NEAR(s.fallingBalls()[0].velocityX, -600, 1e-6);
    EXPECT_TRUE(s.fallingBalls()[0].canHitSnowmen);

    int frames = 0;
    while (!s.stacks().empty() && frames < 60) {
        hand.frame();
        ++frames;
    }
    ASSERT_TRUE(s.stacks().empty()) << "the ball missed";
    EXPECT_LT(frames, 20);
    EXPECT_TRUE(s.fallingBalls().empty());

    // The snowman's snow went into shards around its balls and a cloud of spray, not the bed.
    const auto& fragments = s.snowmanFragments();
    ASSERT_EQ(fragments.size(), 12u);
    for (const SnowmanFragment& f : fragments) {
        EXPECT_LE(f.age, 1.0 / 60 + 1e-9);
        EXPECT_LE(std::abs(f.position.x - base.x), bottom + 20);
        EXPECT_LE(f.position.y, base.y + 5);
        EXPECT_GE(f.position.y, base.y - snowman.height() - 5);
    }
    int spray = 0;
    for (const Flake& f : s.flakes()) {
        spray += f.isSpray() && std::abs(f.p.x - base.x) < 60 && std::abs(f.p.y - segments[1].center.y) < 60;
    }
    EXPECT_GE(spray, 20);
    runFor(s, 1);
    EXPECT_TRUE(s.snowmanFragments().empty());
    EXPECT_TRUE(s.stacks().empty());
    EXPECT_EQ(s.nextID(), 3);  // two stacks were ever made: the snowman and the loose ball
}

TEST(SnowPlaySession, CancelAndForgetLeaveNothingInTheHand) {
    SnowScene s(82);
    s.setOptions(makeOptions(0.4, 0));
    s.setDisplays({fullHD});
    s.setLedges({openWindow(1, {300, 600, 1000, 400})});
    s.seedPowder(1, 6);
    s.addPreviewSnowman();
    Pointer hand(s);

    // Each way of holding something ends with an empty hand after cancelDrag.
    const Point snowmanGrip = stackTop(s, s.stacks()[0]);
    hand.press({400, 600});
    hand.rollUntil(8);
    s.cancelDrag();
    EXPECT_FALSE(s.drag());
    hand.press({500, 600});
    hand.rollUntil(8);
    hand.moveTo({hand.position().x, 520}, 6);  // lifted: carried
    s.cancelDrag();
    EXPECT_FALSE(s.drag());
    hand.press(snowmanGrip);
    ASSERT_TRUE(s.drag() && s.drag()->carriedStack);
    hand.moveTo({600, 300}, 10);
    s.cancelDrag();
    EXPECT_FALSE(s.drag());
    EXPECT_EQ(s.stacks().size(), 1u);  // the snowman is back

    // Forgetting the window of a carried snowman empties the hand and the window.
    hand.press(snowmanGrip);
    ASSERT_TRUE(s.drag());
    s.forgetStacks(1);
    EXPECT_FALSE(s.drag());
    EXPECT_TRUE(s.stacks().empty());
    hand.release();  // the host's release finds nothing to let go
    EXPECT_TRUE(s.stacks().empty());
    EXPECT_TRUE(s.fallingBalls().empty());
}

TEST(SnowPlaySession, CarriedSnowmanReleasedOffEveryLedge) {
    SnowScene s(83);
    s.setOptions(makeOptions(0.4, 0));
    s.setDisplays({fullHD});
    s.setLedges({openWindow(1, {300, 600, 1000, 400}), openWindow(2, {100, 200, 400, 300})});
    s.seedPowder(1, 6);
    s.addPreviewSnowman();
    const SnowStack snowman = s.stacks()[0];
    Pointer hand(s);
    // Above, below and beside every ledge top, and off the screen.
    const Point releases[] = {{1000, 450}, {1000, 700}, {1600, 600}, {50, 200}, {-400, 100}, {2500, 1200}};
    for (const Point& p : releases) {
        hand.press(stackTop(s, s.stacks()[0]));
        ASSERT_TRUE(s.drag() && s.drag()->carriedStack) << p.x << " " << p.y;
        hand.moveTo(p, 40);
        hand.release();
        // Its window is still there: it goes back to where it stood.
        ASSERT_EQ(s.stacks().size(), 1u) << p.x << " " << p.y;
        EXPECT_EQ(s.stacks()[0].x, snowman.x);
        EXPECT_EQ(s.stacks()[0].ledge, 1u);
    }
    // Once its window has closed, a snowman let go off every ledge is gone for good.
    for (const Point& p : releases) {
        SnowScene t(84);
        t.setOptions(makeOptions(0.4, 0));
        t.setDisplays({fullHD});
        t.setLedges({openWindow(1, {300, 600, 1000, 400}), openWindow(2, {100, 200, 400, 300})});
        t.seedPowder(1, 6);
        t.addPreviewSnowman();
        Pointer other(t);
        other.press(stackTop(t, t.stacks()[0]));
        ASSERT_TRUE(t.drag());
        t.setLedges({openWindow(2, {100, 200, 400, 300})});
        other.moveTo(p, 40);
        other.release();
        EXPECT_FALSE(t.drag());
        EXPECT_TRUE(t.stacks().empty()) << p.x << " " << p.y;
        EXPECT_TRUE(t.fallingBalls().empty());
    }
}

TEST(SnowPlaySession, SameSeedSamePlay) {
    // Two scenes driven through the same presses, drags, flicks and releases stay equal.
    const auto play = [](SnowScene& s) {
        s.setOptions(makeOptions(0.8, 0.5));
        s.setDisplays({fullHD});
        s.setLedges({openWindow(1, {300, 600, 1000, 400}), openWindow(2, {100, 200, 400, 300})});
        s.seedPowder(1, 6);
        s.addPreviewSnowman();
        SnowRandom dice{7};
        Pointer hand(s);
        for (int round = 0; round < 40; ++round) {
            hand.press({dice.uniform(320, 1280), 600});
            hand.rollUntil(dice.uniform(5, 12));
            // Named draws: the order of a call's arguments differs between compilers.
            const double steps = dice.uniform(3, 30);
            const double x = dice.uniform(300, 1300);
            const double y = dice.uniform(450, 640);
            hand.moveTo({x, y}, steps);
            hand.release();
            runFor(s, dice.uniform(0, 0.5));
        }
    };
    SnowScene a(5);
    SnowScene b(5);
    play(a);
    play(b);
    expectSameWorld(a, b);
    EXPECT_GT(a.nextID(), 5);
}
