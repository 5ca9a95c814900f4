/*
 * Drives a snow scene through random commands and frames and checks the same set of invariants
 * after them. Each round may send a Christmas command, swap the displays, flip a mode or edit
 * decorations by hand, and then advances one frame. The scene's bookings, its decorations and the
 * reserved slots share one limit, so a slot that outlives its delivery would show up as a broken
 * count. Counters at the end prove that the run reached the paths that matter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "snow/SnowSceneFixtures.h"

using namespace quill;
using namespace quill::test;

namespace {

using A = ChristmasAction;

// Rectangles are matched by equality: a display is identified by its exact frame, not by an index.
bool holds(const std::vector<Rect>& list, const Rect& r) { return std::ranges::find(list, r) != list.end(); }

// Gives each display a 4 pt strip along its lower edge, open except for 10 pt at both ends. A 1440
// x 900 display at the origin gets its top at y = 896 and the span 10 to 1430.
std::vector<Ledge> screenBottoms(const std::vector<Rect>& displays) {
    std::vector<Ledge> ledges;
    for (std::size_t i = 0; i < displays.size(); ++i) {
        const Rect& d = displays[i];
        Ledge b = makeLedge(Ledge::screenBottomID(static_cast<std::uint32_t>(i)),
                            {d.minX(), d.maxY() - 4, d.width(), 4}, {{d.minX() + 10, d.maxX() - 10}});
        b.isScreenBottom = true;
        ledges.push_back(b);
    }
    return ledges;
}

// What must hold after every operation and every frame, whatever came before.
void expectSound(const SnowScene& s) {
    const DecorationScene& decorations = s.decorations();
    ASSERT_LE(static_cast<int>(decorations.items().size()) + decorations.reservedSlots(), DecorationScene::limit);
    // Each entry in either list accounts for one slot, so a slot without a booking, or a booking
    // released twice, breaks this sum.
    ASSERT_EQ(decorations.reservedSlots(),
              static_cast<int>(s.reservedLightDisplays().size() + s.reservedGiftDisplays().size()));

    const auto& deliveries = s.christmas().deliveries();
    // Each slot belongs to a delivery still under way on a display of the world.
    const auto underWay = [&](const Rect& r) {
        return std::ranges::any_of(deliveries, [&](const ChristmasDelivery& d) {
            return d.display == r && d.age < ChristmasDelivery::settledAge;
        });
    };
    // A slot implies a pending item, but not the reverse: a pending display may hold no slot, so
    // the two loops further down ask just that it is still in the world.
    for (const Rect& r : s.reservedLightDisplays()) {
        ASSERT_TRUE(underWay(r) && holds(s.pendingDeliveryLights(), r) && holds(s.displays(), r));
    }
    for (const Rect& r : s.reservedGiftDisplays()) {
        ASSERT_TRUE(underWay(r) && holds(s.pendingDeliveryGifts(), r) && holds(s.displays(), r));
    }
    for (const Rect& r : s.pendingDeliveryLights()) ASSERT_TRUE(holds(s.displays(), r));
    for (const Rect& r : s.pendingDeliveryGifts()) ASSERT_TRUE(holds(s.displays(), r));

    for (std::size_t i = 0; i < deliveries.size(); ++i) {
        const ChristmasDelivery& d = deliveries[i];
        ASSERT_TRUE(d.display.isFinite() && !d.display.isEmpty());
        // The upper bound is inclusive because a settled delivery stays in the list at settledAge,
        // while underWay above uses a strict comparison and no longer counts it.
        ASSERT_TRUE(std::isfinite(d.age) && d.age >= 0 && d.age <= ChristmasDelivery::settledAge);
        // No two deliveries may share a display.
        for (std::size_t j = i + 1; j < deliveries.size(); ++j) ASSERT_NE(deliveries[j].display, d.display);
    }
    if (const auto& f = s.christmas().flight()) {
        // A flight must be gone by the time it reaches its duration, hence the strict bound.
        ASSERT_TRUE(std::isfinite(f->age) && f->age >= 0 && f->age < SantaFlight::duration);
        ASSERT_TRUE(f->position(f->age).isFinite());
    }
    ASSERT_TRUE(std::isfinite(s.christmas().flybyClock()));
    for (const DecorationItem& item : decorations.items()) {
        ASSERT_TRUE(item.isValid());
        ASSERT_TRUE(std::isfinite(item.x) && std::isfinite(item.y) && std::isfinite(item.span) &&
                    std::isfinite(item.sag) && std::isfinite(item.scale));
        // With no window frames passed in, an item may have no position; that is allowed, but a
        // position that exists must be finite.
        const auto at = decorations.position(item, s.displays(), {});
        if (at) {
            ASSERT_TRUE(at->isFinite());
        }
    }
    for (const Rect& d : s.displays()) ASSERT_TRUE(s.deliveryLanding(d).isFinite());
}

}  // namespace

// Ten simulated minutes of random Christmas commands, display changes, Christmas mode and motion
// switched on and off, and decorations placed and removed by hand up to the limit.
TEST(SnowSceneChristmasLongRun, BookingsNeverLeakSlots) {
    const Rect a{0, 0, 1440, 900};
    const Rect b{1440, 0, 1000, 800};
    const Rect below{0, 900, 1440, 900};  // touches a
    const Rect zeroSize{2440, 0, 500, 0};
    const Rect unknown{-3000, 0, 800, 600};
    const std::vector<Rect> pool{a, b, below, zeroSize};
    // Commands may also name a display that is never in the world, or none at all, which the pool
    // for setDisplays leaves out.
    const std::vector<std::optional<Rect>> targets{a, b, below, zeroSize, unknown, std::nullopt};

    MemoryDefaults store;
    SnowScene scene(11, &store);
    scene.enableDesktopRewards(store);
    SnowOptions options = makeOptions(0.2, 0.4);
    options.christmas = true;
    options.occasionalSanta = true;
    scene.setOptions(options);
    scene.setDisplays({a, b});
    scene.setLedges(screenBottoms(scene.displays()));

    std::mt19937 rng(2026);
    const auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; };
    // Needs n of at least 1, since n - 1 wraps around at 0; the callers test for empty lists
    // first.
    const auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };

    int accepted = 0;
    int lightsPlaced = 0;
    int opened = 0;
    double simulated = 0;
    // If every frame took 1/60 s, 600 s would be 36,000 rounds, and a chance of 0.02 would send
    // about 720 commands. Longer frames lower both numbers.
    while (simulated < 600) {
        if (chance(0.02)) {
            // Deliveries and openings are listed twice, so each comes up in 2 of 9 draws.
            const std::vector<A> actions{A::delivery(),
                                         A::delivery(),
                                         A::openPresent(),
                                         A::openPresent(),
                                         A::placeReward(),
                                         A::saveReward(),
                                         A::useReward(allChristmasRewards[pick(3)]),
                                         A::santa(),
                                         A::stop()};
            const A action = actions[pick(actions.size())];
            // Mostly a display of the world, as the pointer gives one; now and then anything.
            const std::optional<Rect> display = chance(0.6) && !scene.displays().empty()
                                                    ? scene.displays()[pick(scene.displays().size())]
                                                    : targets[pick(targets.size())];
            const bool acted = scene.playChristmas(action, std::nullopt, display);
            if (acted && action.kind() == ChristmasAction::Kind::delivery) ++accepted;
            if (acted && action.kind() == ChristmasAction::Kind::openPresent) ++opened;
            expectSound(scene);
        }
        if (chance(0.004)) {
            std::vector<Rect> displays;
            for (const Rect& r : pool) {
                if (chance(0.6)) displays.push_back(r);
            }
            std::shuffle(displays.begin(), displays.end(), rng);
            // The ledges are rebuilt after the displays, from the scene's own list, because their
            // IDs use its indexes. Each display is kept with chance 0.6, so about 0.4^4, or 2.6 %,
            // of these changes leave none.
            scene.setDisplays(displays);
            scene.setLedges(screenBottoms(scene.displays()));
            scene.restoreDeliveredPresents();
            expectSound(scene);
        }
        // Christmas mode is left rarely and regained ten times as readily, so the run spends most
        // of its time with it on.
        if (chance(options.christmas ? 0.001 : 0.01)) {
            options.christmas = !options.christmas;
            scene.setOptions(options);
            expectSound(scene);
        }
        if (chance(0.004)) scene.setAllowsDecorativeMotion(!scene.allowsDecorativeMotion());
        if (chance(0.01) && !scene.displays().empty()) {
            // The user decorates and tidies up by hand.
            auto& decorations = scene.decorations();
            if (chance(0.5)) {
                decorations.place(DecorationKind::tree, static_cast<int>(pick(scene.displays().size())), std::nullopt,
                                  scene.displays());
            } else if (!decorations.items().empty()) {
                decorations.remove(decorations.items()[pick(decorations.items().size())].id);
            }
            expectSound(scene);
        }
        if (chance(0.3)) scene.setChristmasDisplay(targets[pick(targets.size())]);

        // Comparing counts finds frames that hung an additional string. One that replaces an old
        // string leaves the count as it was and is not included.
        const int lightsBefore =
            static_cast<int>(std::ranges::count_if(scene.decorations().items(), [](const DecorationItem& i) {
                return i.delivered && i.kind == DecorationKind::lights;
            }));
        // Mostly steady frames, now and then a long or a very short one.
        const double dt = chance(0.9) ? 1.0 / 60 : std::uniform_real_distribution<double>(0.001, 0.3)(rng);
        scene.advance(dt);
        // The clock counts a long frame as longestFrame at most, so that one oversized draw cannot
        // use up the run.
        if (!scene.displays().empty())
            simulated += std::min(dt, SnowScene::Step::longestFrame);
        else
            simulated += 0.05;  // a world without displays stands still; the run still ends
        const int lightsAfter =
            static_cast<int>(std::ranges::count_if(scene.decorations().items(), [](const DecorationItem& i) {
                return i.delivered && i.kind == DecorationKind::lights;
            }));
        if (lightsAfter > lightsBefore) ++lightsPlaced;
        expectSound(scene);
        // A fatal assertion inside expectSound returns from that helper alone, so the loop has to
        // ask for it and stop here.
        if (::testing::Test::HasFatalFailure()) return;
    }
    // The run went through the paths it is meant to test.
    EXPECT_GT(accepted, 20);
    EXPECT_GT(lightsPlaced, 5);
    EXPECT_GT(opened, 5);

    options.christmas = false;
    scene.setOptions(options);
    EXPECT_EQ(scene.decorations().reservedSlots(), 0);
}
