/*
 * Runs one SnowScene through ten simulated minutes of random desktop changes and pointer play,
 * checking after each step that its state stays finite and within its limits. A local window list
 * stands for the desktop; desktopLedges turns it into the ledges that the scene receives every few
 * frames. Within a frame the order is window changes, ledge update, play, advance, then
 * expectSound. Counters collected along the way prove at the end that the scene did not pass by
 * sitting idle.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "../tools/SampleDesktop.h"
#include "snow/SnowSceneFixtures.h"

using namespace quill;
using namespace quill::test;

namespace {

// Window ledges built the way the desktop builds them: front to back, each one's visible spans
// cut by the windows in front, occluders from those reaching into the band above its edge.
std::vector<Ledge> desktopLedges(const std::vector<std::pair<LedgeID, Rect>>& windows, const std::vector<Rect>& usable,
                                 const std::vector<Rect>& displays, bool dock) {
    std::vector<Ledge> ledges = sample::stackedWindowLedges(windows, usable);
    std::vector<Rect> inFront;
    // The bottom of a screen lies behind every window, so all frames count as occluders for it,
    // whatever their place in the stack.
    for (const auto& [id, frame] : windows) inFront.push_back(frame);
    if (dock) {
        Ledge d;
        d.id = Ledge::dockID;
        d.frame = {600, 1010, 700, 70};
        // The dock spans x 600 to 1300, but only 610 to 1290 is open, 10 pt in from either end.
        d.visible = {{610, 1290}};
        d.isDock = true;
        ledges.push_back(d);
    }
    for (std::size_t i = 0; i < displays.size(); ++i) {
        Ledge b;
        b.id = Ledge::screenBottomID(static_cast<std::uint32_t>(i));
        // A strip 1 pt high just inside the display's lower edge: for the second display, -200 +
        // 900 - 1 puts its top at y 699.
        b.frame = {displays[i].minX(), displays[i].maxY() - 1, displays[i].width(), 1};
        b.visible = {{displays[i].minX(), displays[i].maxX()}};
        b.occluders = inFront;
        b.isScreenBottom = true;
        ledges.push_back(b);
    }
    return ledges;
}

// A failed ASSERT leaves only this function, so the caller has to test HasFatalFailure to stop the
// run.
void expectSound(const SnowScene& s) {
    ASSERT_LE(static_cast<int>(s.flakes().size()), SnowScene::flakeLimit);
    for (const Flake& f : s.flakes()) {
        ASSERT_TRUE(f.p.isFinite() && std::isfinite(f.vx) && std::isfinite(f.speed) && std::isfinite(f.angle));
        ASSERT_TRUE(f.display >= 0 && f.display < static_cast<int>(s.displays().size()));
    }
    for (const auto& [id, bed] : s.powder()) {
        // A window resized in place must have its bed resized with it, or the cells no longer
        // match the ledge's width.
        ASSERT_EQ(bed.count(), Powder::cellCount(bed.ledge.frame.width()));
        for (int i = 0; i < bed.count(); ++i) {
            const double l = bed.levels[i];
            ASSERT_TRUE(std::isfinite(l)) << id << " " << i;
            ASSERT_GE(l, 0) << id << " " << i;
            // A slide may overfill its destination by 1.4; nothing else lifts a cell above capacity.
            ASSERT_LE(l, Powder::capacity(i) + 1.4 + 1e-9) << id << " " << i;
        }
        ASSERT_TRUE(std::isfinite(bed.dragTravel) && std::isfinite(bed.dragBaselineMass) &&
                    std::isfinite(bed.dragDrift) && std::isfinite(bed.dragSpeed));
    }
    ASSERT_LE(static_cast<int>(s.powderSpills().size()), SnowScene::spillLimit);
    for (const PowderSpill& p : s.powderSpills()) {
        ASSERT_TRUE(p.origin.isFinite() && std::isfinite(p.mass) && std::isfinite(p.drift) && p.mass >= 0);
    }
    if (s.powderGust()) {
        ASSERT_TRUE(std::isfinite(s.powderGust()->start) && std::isfinite(s.powderGust()->end));
    }
    if (s.powderSlide()) {
        ASSERT_TRUE(std::isfinite(s.powderSlide()->amount));
    }
    ASSERT_TRUE(std::isfinite(s.time()) && std::isfinite(s.windVelocity()));

    ASSERT_LE(static_cast<int>(s.stacks().size()), SnowScene::stackLimit);
    std::set<int> ids;
    for (const SnowStack& st : s.stacks()) {
        // Pickup and styling address a stack by its id, so two stacks must not share one.
        ASSERT_TRUE(ids.insert(st.id).second) << "duplicate stack " << st.id;
        ASSERT_TRUE(std::isfinite(st.x) && std::isfinite(st.visibleAge) && std::isfinite(st.settledAt));
        ASSERT_TRUE(!st.sizes.empty() && st.sizes.size() <= 3);
        for (double r : st.sizes) ASSERT_TRUE(r >= 5.2 && r <= 18) << r;
        // A stack whose ledge has no bed has no base; that is allowed, and only an existing base
        // is checked.
        if (const auto base = s.stackBase(st)) {
            ASSERT_TRUE(base->isFinite());
        }
    }
    if (const auto& d = s.drag()) {
        ASSERT_TRUE(d->position.isFinite() && d->velocity.isFinite() && std::isfinite(d->distance) &&
                    std::isfinite(d->rotation) && std::isfinite(d->sampleTime));
        // The lower bound is less than the 5.2 for stacked balls because a newly rolled ball
        // starts at 4.5 and may still be growing.
        ASSERT_TRUE(d->radius >= 4.5 && d->radius <= 18);
        ASSERT_LE(std::hypot(d->velocity.x, d->velocity.y), 1100 + 1e-6);
    }
    ASSERT_LE(s.fallingBalls().size(), 16u);
    for (const FallingBall& b : s.fallingBalls()) {
        ASSERT_TRUE(b.position.isFinite() && std::isfinite(b.speed) && std::isfinite(b.velocityX));
    }
    ASSERT_LE(s.snowmanFragments().size(), 72u);
    for (const SnowmanFragment& f : s.snowmanFragments()) {
        ASSERT_TRUE(f.position.isFinite() && f.velocity.isFinite() && std::isfinite(f.radius) && f.radius > 0);
    }
}

SnowmanStyle randomStyle(SnowRandom& dice) {
    SnowmanStyle style;
    // In about three of ten styles the hat keeps its default.
    if (dice.uniform(0, 1) < 0.7)
        style.hat = dice.element(std::vector(SnowmanStyle::allHats.begin(), SnowmanStyle::allHats.end()));
    // The literal counts here and below must not exceed the sizes of the arrays they index.
    style.face = SnowmanStyle::allFaces[dice.index(3)];
    style.body = SnowmanStyle::allBodies[dice.index(2)];
    style.scarf = SnowmanStyle::allScarves[dice.index(4)];
    return style;
}

}  // namespace

TEST(SnowSceneLongRun, TenMinutesOfRandomDesktopLife) {
    // The scene's seed and the test's choices come from one fixed seed, so a reported frame number
    // can be reached again. Adding or removing a draw changes everything that follows it.
    SnowRandom dice{2026};
    SnowScene s(dice.next());
    // The second display starts 200 pt higher than the first, which brings negative y coordinates
    // into play.
    const std::vector<Rect> displays{{0, 0, 1920, 1080}, {1920, -200, 1440, 900}};
    const std::vector<Rect> usable{{0, 25, 1920, 985}, {1920, -200, 1440, 900}};
    s.setDisplays(displays);

    std::vector<std::pair<LedgeID, Rect>> windows;
    LedgeID nextWindow = 100;
    auto randomWindow = [&] {
        const double w = dice.uniform(20, 1400);
        const double h = dice.uniform(40, 800);
        // Windows may hang over a display's edge or miss the displays entirely, for example x -300
        // with a width of 20.
        return Rect{dice.uniform(-300, 3300), dice.uniform(-250, 1050), w, h};
    };
    for (int i = 0; i < 8; ++i) windows.push_back({nextWindow++, randomWindow()});
    bool dock = true;
    s.setLedges(desktopLedges(windows, usable, displays, dock));

    // An index into windows, or -1 for none. It is not adjusted when windows are erased or
    // swapped, so it can come to mean another window or lie past the end, hence the range check
    // before its use.
    long dragged = -1;
    int gusts = 0, slides = 0, moves = 0, sprays = 0;
    int rolls = 0, throws = 0, breaks = 0, snowmen = 0;
    Point pointer;
    const int frames = 60 * 60 * 10;
    for (int frame = 0; frame < frames; ++frame) {
        // A dragged window moves every frame, fast or slow, and is sampled every few frames.
        if (dragged >= 0 && dragged < static_cast<long>(windows.size())) {
            Rect& r = windows[dragged].second;
            r = r.offsetBy(dice.uniform(-25, 25), dice.uniform(-12, 12));
        }
        // One draw picks at most one change. A branch whose second condition fails passes the draw
        // on: with 14 windows open, a roll of 0.002 closes a window instead of opening one.
        const double roll = dice.uniform(0, 1);
        if (roll < 0.004 && windows.size() < 14) {
            windows.push_back({nextWindow++, randomWindow()});  // appears
        } else if (roll < 0.007 && !windows.empty()) {
            windows.erase(windows.begin() + static_cast<long>(dice.index(windows.size())));  // disappears
        } else if (roll < 0.012 && !windows.empty()) {
            Rect& r = windows[dice.index(windows.size())].second;  // resizes in place
            r.size.width = dice.uniform(10, 1500);
        } else if (roll < 0.016 && !windows.empty()) {
            std::swap(windows.front(), windows[dice.index(windows.size())]);  // comes to the front
        } else if (roll < 0.02) {
            dragged = windows.empty() ? -1 : static_cast<long>(dice.index(windows.size()));
        } else if (roll < 0.024) {
            dragged = -1;
        } else if (roll < 0.027) {
            SnowOptions o(dice.uniform(0, 1), dice.uniform(0, 1), dice.uniform(0, 1) < 0.85, dice.uniform(0, 1) < 0.8);
            o.christmas = dice.uniform(0, 1) < 0.3;
            s.setOptions(o);
        } else if (roll < 0.029) {
            s.setAllowsDecorativeMotion(dice.uniform(0, 1) < 0.7);
        } else if (roll < 0.0295) {
            dock = !dock;
        }
        // Between these updates the scene keeps its earlier ledges, so play also runs against
        // positions the windows have already left.
        if (frame % 6 == 0 || (dragged >= 0 && frame % 2 == 0)) {
            s.setLedges(desktopLedges(windows, usable, displays, dock), frame % 6 == 0 ? 0.1 : 1.0 / 30, {}, frame > 0);
        }

        // Snow Play at random points: presses on ledges and stacks, drags slow and fast,
        // releases on stacks, on ledges and in the air, cancels, forgotten windows, styles,
        // preview snowmen and the demonstrations.
        const double play = dice.uniform(0, 1);
        const auto& ledges = s.ledges();
        if (s.drag()) {
            // At 60 frames a second, 8 pt per frame is at most 480 pt/s along an axis, while 40 pt
            // is 2400, well over the 1100 speed cap.
            const double step = dice.uniform(0, 1) < 0.1 ? 40 : 8;  // now and then a flick
            pointer = {pointer.x + dice.uniform(-step, step), pointer.y + dice.uniform(-step, step)};
            s.moveDrag(pointer);
            if (play < 0.03) {
                // Half the releases are aimed at the top of a stack, which a wandering pointer
                // would seldom hit.
                if (!s.stacks().empty() && dice.uniform(0, 1) < 0.5) {
                    const SnowStack& target = s.stacks()[dice.index(s.stacks().size())];
                    if (const auto base = s.stackBase(target)) pointer = {base->x, base->y - target.height()};
                }
                // Both sizes are taken before the release, since only growth shows that this
                // release threw a ball or broke a snowman.
                const std::size_t balls = s.fallingBalls().size();
                const std::size_t fragments = s.snowmanFragments().size();
                s.finishDrag(pointer);
                // A lifetime of 1.35 marks a thrown ball; a dropped one gets 0.47 and is not
                // counted.
                throws += s.fallingBalls().size() > balls && s.fallingBalls().back().lifetime == 1.35;
                breaks += s.snowmanFragments().size() > fragments;
            } else if (play < 0.035) {
                s.cancelDrag();
            }
        } else if (play < 0.02 && !ledges.empty()) {
            const Ledge& l = ledges[dice.index(ledges.size())];
            pointer = {dice.uniform(l.frame.minX(), l.frame.maxX()), l.frame.minY() + dice.uniform(-10, 10)};
            // Stacks are tried first, so a press on one lifts it rather than rolling a new ball
            // beneath it.
            if (const auto stack = s.pickupStack(pointer)) {
                s.beginPickup(stack->id, pointer);
            } else {
                s.beginRoll(l.id, pointer);
                // beginRoll refuses thin snow and spots too near the end of an open stretch, so
                // only rolls that really began are counted.
                rolls += s.drag().has_value();
            }
        } else if (play < 0.022 && !s.stacks().empty()) {
            const SnowStack& st = s.stacks()[dice.index(s.stacks().size())];
            if (const auto base = s.stackBase(st)) {
                pointer = {base->x, base->y - st.height()};
                s.beginPickup(st.id, pointer);
            }
        } else if (play < 0.0225 && !ledges.empty()) {
            s.forgetStacks(ledges[dice.index(ledges.size())].id);
        } else if (play < 0.024 && !s.stacks().empty()) {
            s.styleSnowman(s.stacks()[dice.index(s.stacks().size())].id, randomStyle(dice));
        } else if (play < 0.026) {
            s.addPreviewSnowman(randomStyle(dice));
        } else if (play < 0.028 && !ledges.empty()) {
            s.seedPowder(ledges[dice.index(ledges.size())].id, dice.uniform(0, 12));
        } else if (play < 0.029 && !ledges.empty()) {
            s.replayGust(ledges[dice.index(ledges.size())].id);
        } else if (play < 0.03 && !ledges.empty()) {
            s.replayPowderSlide(ledges[dice.index(ledges.size())].id);
        }
        // This reuses the play draw, so the offsets arrive in a frame that also had a press or a
        // release, about 18 times in 36000 frames.
        if (play < 0.0005) {
            // A live drag offset, as the desktop hands over every frame.
            std::map<LedgeID, Point> offsets;
            if (!ledges.empty()) offsets[ledges[0].id] = {dice.uniform(-30, 30), dice.uniform(-30, 30)};
            s.setWindowDragOffsets(offsets);
        }

        // Mixes in stalls and tiny steps; frame 0 matches both tests and takes the 0.4.
        const double dt = frame % 997 == 0 ? 0.4 : (frame % 89 == 0 ? 0.001 : 1.0 / 60);
        s.advance(dt);
        expectSound(s);
        // Testing for age 0 keeps a gust that lasts many frames from being counted in each of
        // them.
        gusts += s.powderGust() && s.powderGust()->age == 0;
        slides += s.powderSlide() && s.powderSlide()->age == 0;
        sprays += s.flakes().size() > 0 && s.flakes().back().isSpray();
        // Adds one per bed and frame while the baseline is positive, so a single long drag can
        // count many times.
        for (const auto& [id, bed] : s.powder()) moves += bed.dragBaselineMass > 0;
        // Keeps the largest number of complete snowmen standing at once, not the total ever built.
        snowmen = std::max(snowmen, static_cast<int>(std::count_if(s.stacks().begin(), s.stacks().end(),
                                                                   [](const SnowStack& st) { return st.complete(); })));
        if (HasFatalFailure()) {
            ADD_FAILURE() << "at frame " << frame;
            return;
        }
    }
    // The steps add up to about 608 s. Even if the 37 long ones counted for nothing, some 593 s
    // would remain.
    EXPECT_GT(s.time(), 590);
    // The run went through the world's motions.
    EXPECT_GT(gusts, 10);
    EXPECT_GT(slides, 10);
    EXPECT_GT(sprays, 10);
    EXPECT_GT(moves, 10);
    EXPECT_GT(rolls, 50);
    EXPECT_GT(throws, 3);
    EXPECT_GT(breaks, 1);
    EXPECT_GE(snowmen, 1);
}
