/*
 * Tests the Christmas scene through its commands and time steps: deliveries and their presents,
 * the sleigh's flights, the reward cycle with its stored progress, and the clock for occasional
 * flybys. Many tests start from presents delivered without animation, which skips the flight, then
 * send commands and read the scene's state back. Where a command must be refused, several tests
 * compare the whole scene with a copy taken before, which shows that nothing else changed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <numbers>

#include "christmas/ChristmasScene.h"

using namespace quill;

namespace {

using A = ChristmasAction;
using R = ChristmasReward;

const Rect left{0, 0, 1440, 900};
const Rect right{1440, 0, 1280, 800};

SnowOptions christmasOptions(bool occasionalSanta = false) {
    SnowOptions o = SnowOptions::presets[1];
    o.christmas = true;
    o.occasionalSanta = occasionalSanta;
    return o;
}

// Steps the scene in sub-steps of 1/24 s for the given time.
void run(ChristmasScene& scene, double seconds, bool animated = true, std::optional<Rect> display = std::nullopt,
         const SnowOptions& options = christmasOptions()) {
    const double h = 1.0 / 24;
    // The small margin absorbs rounding in the summed time: 1.0 / 24 gives exactly one step and 1
    // s gives 24, not one more.
    for (double t = 0; t < seconds - 1e-9; t += h) scene.advance(h, options, animated, display);
}

// A settled delivery with its present on the display, delivered without animation.
ChristmasScene withPresents(std::initializer_list<Rect> displays) {
    ChristmasScene scene;
    for (const Rect& d : displays) scene.command(A::delivery(), d, false);
    // The command itself leaves a delivery at age 6.9; this unanimated step settles it.
    run(scene, 1.0 / 24, false);
    return scene;
}

}  // namespace

TEST(ChristmasScene, DeliveryTimelineWithAnimation) {
    ChristmasScene scene;
    scene.command(A::delivery(), left, true);
    ASSERT_EQ(scene.deliveries().size(), 1u);
    EXPECT_EQ(scene.deliveries()[0].age, 0);
    EXPECT_TRUE(scene.deliveries()[0].hasLights);
    ASSERT_TRUE(scene.flight());
    EXPECT_EQ(scene.flight()->display, left);

    EXPECT_EQ(ChristmasDelivery::toss, 3);
    EXPECT_EQ(ChristmasDelivery::lightsReady, 4.8);
    EXPECT_EQ(ChristmasDelivery::giftRelease, 5.12);
    EXPECT_EQ(ChristmasDelivery::landed, 6.9);

    // The present appears when the age crosses 6.9 s, not before.
    const double h = 0.1;
    // t adds up the same steps as the scene is given, so the loop ends just before the step that
    // can reach 6.9 s, and that step is made separately below.
    double t = 0;
    while (t + h < ChristmasDelivery::landed) {
        scene.advance(h, christmasOptions(), true, std::nullopt);
        t += h;
        ASSERT_FALSE(scene.deliveries()[0].hasPresent) << t;
    }
    scene.advance(h, christmasOptions(), true, std::nullopt);
    EXPECT_TRUE(scene.deliveries()[0].hasPresent);
    EXPECT_TRUE(scene.deliveryStatus().canOpen);

    // The age stops at 8 and the flight is over.
    run(scene, 3);
    EXPECT_EQ(scene.deliveries()[0].age, 8);
    EXPECT_FALSE(scene.flight());
}

// Flybys are switched on and a display is given, so an unchanged scene shows that the mode switch
// alone halts deliveries, flight and flyby clock.
TEST(ChristmasScene, NothingMovesWithoutChristmasMode) {
    ChristmasScene scene;
    scene.command(A::delivery(), left, true);
    const ChristmasScene before = scene;
    SnowOptions off = christmasOptions(true);
    off.christmas = false;
    run(scene, 2, true, left, off);
    EXPECT_EQ(scene, before);
}

// The scene has one flight at a time for all displays: the sleigh over the right one blocks an
// animated delivery on the left.
TEST(ChristmasScene, AnimatedDeliveryWaitsForTheSleighOnAnyDisplay) {
    ChristmasScene scene;
    EXPECT_TRUE(scene.command(A::santa(), right, true));
    EXPECT_FALSE(scene.command(A::delivery(), left, true));
    EXPECT_TRUE(scene.deliveries().empty());
    // Without animation flights end at once, so nothing refuses the delivery.
    EXPECT_TRUE(scene.command(A::delivery(), left, false));
    EXPECT_EQ(scene.deliveries().size(), 1u);
    // An empty or missing display is no place for one.
    EXPECT_FALSE(scene.command(A::delivery(), Rect{0, 0, 100, 0}, false));
    EXPECT_FALSE(scene.command(A::delivery(), std::nullopt, false));
    // Vehicle commands do nothing without a vehicle.
    EXPECT_FALSE(scene.command(A::stop(), left, true));
    EXPECT_FALSE(scene.command(A::automatic(ChristmasTool::plow), left, true));
    EXPECT_EQ(scene.deliveries().size(), 1u);
}

// A repeated command renews the display's delivery in place and adds no second one. A reward that
// is revealed and not yet placed or saved outranks a new present, with or without animation.
TEST(ChristmasScene, RepeatedDeliveryKeepsOnePresentAndAWaitingReward) {
    // Unopened present: the new delivery has one present again.
    ChristmasScene scene = withPresents({left});
    scene.command(A::delivery(), left, false);
    ASSERT_EQ(scene.deliveries().size(), 1u);
    EXPECT_TRUE(scene.deliveries()[0].hasPresent);
    EXPECT_EQ(scene.deliveries()[0].age, ChristmasDelivery::landed);

    // Revealed reward not yet placed: it stays, and so does the old (empty) present state.
    scene.command(A::openPresent(), left, false);
    scene.command(A::delivery(), left, false);
    ASSERT_EQ(scene.deliveries().size(), 1u);
    EXPECT_FALSE(scene.deliveries()[0].hasPresent);
    EXPECT_EQ(scene.deliveries()[0].revealed, R::snowmanKit);
    // Settling it with the reward still revealed brings no present either.
    run(scene, 1.0 / 24, false);
    EXPECT_FALSE(scene.deliveries()[0].hasPresent);

    // With animation, a revealed reward at 6.9 s keeps the present away too.
    ChristmasScene animated = withPresents({left});
    animated.command(A::openPresent(), left, true);
    animated.command(A::delivery(), left, true);
    // Eight seconds carry the delivery past 6.9 s, where its present would otherwise appear.
    run(animated, 8);
    EXPECT_FALSE(animated.deliveries()[0].hasPresent);
    EXPECT_EQ(animated.deliveries()[0].revealed, R::snowmanKit);
}

// Both scenes open four presents in step. The desktop keeps its count and rewards in the store,
// the preview in memory, and the two must give out the same sequence.
TEST(ChristmasScene, PresentsYieldTheRewardCycle) {
    MemoryDefaults store;
    ChristmasScene desktop;
    desktop.enableRewardSaving(store);
    ChristmasScene preview;
    std::vector<R> desktopRewards, previewRewards;
    for (int i = 0; i < 4; ++i) {
        for (ChristmasScene* scene : {&desktop, &preview}) {
            scene->command(A::delivery(), left, false);
            run(*scene, 1.0 / 24, false);
            scene->command(A::openPresent(), std::nullopt, false);
            (scene == &desktop ? desktopRewards : previewRewards).push_back(*scene->deliveryStatus().reward);
            // Saving clears the revealed reward; left in place, it would keep the next round's
            // present away.
            scene->command(A::saveReward(), std::nullopt, false);
        }
    }
    const std::vector<R> cycle{R::snowmanKit, R::goldenStar, R::snowGlobe, R::snowmanKit};
    EXPECT_EQ(desktopRewards, cycle);
    EXPECT_EQ(previewRewards, cycle);
    // The stored count wraps at three, so four presents leave 1. The preview's own count below
    // runs on to 4.
    EXPECT_EQ(store.integerValue("snow-deliveries-opened"), 1);
    EXPECT_EQ(store.stringArray("snow-delivery-rewards"),
              (std::vector<std::string>{"Snowman Kit", "Golden Star", "Mini Snow Globe"}));
    EXPECT_EQ(desktop.openedCount(), 0);
    EXPECT_EQ(preview.openedCount(), 4);
    EXPECT_EQ(preview.unlocked(), (std::vector<R>{R::snowmanKit, R::goldenStar, R::snowGlobe}));
    // A new preview scene starts the cycle again.
    ChristmasScene fresh = withPresents({left});
    fresh.command(A::openPresent(), left, false);
    EXPECT_EQ(fresh.deliveryStatus().reward, R::snowmanKit);
}

// The stored count modulo three picks the reward, and the next count is written back already
// reduced: 5 gives the Mini Snow Globe and stores 0, while INT64_MAX has remainder 1, so it gives
// the Golden Star and stores 2 without overflowing.
TEST(ChristmasScene, StoredCounterPicksTheNextReward) {
    struct Case {
        std::optional<nlohmann::json> stored;
        R reward;
        std::int64_t next;
    };
    // Negative counts start over at the first reward and are not wrapped. A string or a
    // floating-point 2 is no integer and also counts as 0, although an integer 2 would give the
    // Mini Snow Globe.
    const Case cases[] = {
        {std::nullopt, R::snowmanKit, 1}, {0, R::snowmanKit, 1},   {-1, R::snowmanKit, 1},
        {-2, R::snowmanKit, 1},           {4, R::goldenStar, 2},   {5, R::snowGlobe, 0},
        {"2", R::snowmanKit, 1},          {2.0, R::snowmanKit, 1}, {INT64_MAX, R::goldenStar, 2},
    };
    for (const Case& c : cases) {
        MemoryDefaults store;
        if (c.stored) {
            // Any stored kind, as a damaged file may hold it.
            if (c.stored->is_string())
                store.setString("snow-deliveries-opened", c.stored->get<std::string>());
            else if (c.stored->is_number_float())
                store.setDouble("snow-deliveries-opened", c.stored->get<double>());
            else
                store.setInteger("snow-deliveries-opened", c.stored->get<std::int64_t>());
        }
        ChristmasScene scene = withPresents({left});
        scene.enableRewardSaving(store);
        scene.command(A::openPresent(), left, true);
        EXPECT_EQ(scene.deliveryStatus().reward, c.reward) << c.stored.value_or("none").dump();
        EXPECT_EQ(store.integerValue("snow-deliveries-opened"), c.next) << c.stored.value_or("none").dump();
    }
}

// Names are matched exactly, so "Sled" and "golden star" are dropped; a repeated name counts once,
// at its first place, and the stored order is kept.
TEST(ChristmasScene, StoredRewardsLoadKnownNamesOnce) {
    struct Case {
        std::vector<std::string> stored;
        std::vector<R> unlocked;
    };
    const Case cases[] = {
        {{}, {}},
        {{"Golden Star", "Snowman Kit"}, {R::goldenStar, R::snowmanKit}},
        {{"Golden Star", "Sled", "golden star", "Mini Snow Globe"}, {R::goldenStar, R::snowGlobe}},
        {{"Mini Snow Globe", "Golden Star", "Mini Snow Globe"}, {R::snowGlobe, R::goldenStar}},
    };
    for (const Case& c : cases) {
        MemoryDefaults store;
        store.setStringArray("snow-delivery-rewards", c.stored);
        ChristmasScene scene;
        scene.enableRewardSaving(store);
        EXPECT_TRUE(scene.savesRewards());
        EXPECT_EQ(scene.unlocked(), c.unlocked) << c.stored.size();
    }
}

// Rewards are saved without losing entries the scene does not know. Each case opens a present in
// two scenes that share one store; the second scene continues with the Golden Star because the
// count is stored too.
TEST(ChristmasScene, OpenedPresentsKeepStoredEntriesThisVersionCannotRead) {
    using Json = nlohmann::json;
    // Known names come first, then whatever else the list held, in its order and once.
    struct Case {
        const char* what;
        Json stored;
        std::vector<R> unlocked;
        Json afterOne;  // Snowman Kit opened
        Json afterTwo;  // then Golden Star
    };
    // A bare string or an object is treated as a single entry, and an object's key is not read as
    // a reward name. Null as the whole value means an empty list, while null inside an array is
    // kept. Duplicates are merged, and where the Golden Star is already listed the second opening
    // leaves the list as it was.
    const Case cases[] = {
        {"mixed array",
         Json::array({"Golden Star", 5, nullptr, "Dragon"}),
         {R::goldenStar},
         Json::array({"Golden Star", "Snowman Kit", 5, nullptr, "Dragon"}),
         Json::array({"Golden Star", "Snowman Kit", 5, nullptr, "Dragon"})},
        {"known and newer names",
         Json::array({"Dragon", "Mini Snow Globe", "Sleigh Bell", "Mini Snow Globe"}),
         {R::snowGlobe},
         Json::array({"Mini Snow Globe", "Snowman Kit", "Dragon", "Sleigh Bell"}),
         Json::array({"Mini Snow Globe", "Snowman Kit", "Golden Star", "Dragon", "Sleigh Bell"})},
        {"plain name",
         "Golden Star",
         {R::goldenStar},
         Json::array({"Golden Star", "Snowman Kit"}),
         Json::array({"Golden Star", "Snowman Kit"})},
        {"plain newer name",
         "Dragon",
         {},
         Json::array({"Snowman Kit", "Dragon"}),
         Json::array({"Snowman Kit", "Golden Star", "Dragon"})},
        {"object",
         Json::object({{"Golden Star", 1}}),
         {},
         Json::array({"Snowman Kit", Json::object({{"Golden Star", 1}})}),
         Json::array({"Snowman Kit", "Golden Star", Json::object({{"Golden Star", 1}})})},
        {"null", nullptr, {}, Json::array({"Snowman Kit"}), Json::array({"Snowman Kit", "Golden Star"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryDefaults store;
        store.setValue("snow-delivery-rewards", c.stored);
        ChristmasScene scene = withPresents({left});
        scene.enableRewardSaving(store);
        EXPECT_EQ(scene.unlocked(), c.unlocked);
        // Turning saving on must leave even an unusual value as it was; it is the opening below
        // that rewrites the list.
        EXPECT_EQ(store.value("snow-delivery-rewards"), c.stored) << "reading writes nothing";

        scene.command(A::openPresent(), left, false);
        EXPECT_EQ(store.value("snow-delivery-rewards"), c.afterOne);

        // The next launch reads every known name back, and its first present adds to them.
        ChristmasScene next = withPresents({left});
        next.enableRewardSaving(store);
        next.command(A::openPresent(), left, false);
        EXPECT_EQ(store.value("snow-delivery-rewards"), c.afterTwo);
    }
}

// One reward may be revealed at a time in the whole scene; placing or saving it frees the way for
// the next present.
TEST(ChristmasScene, OpeningWaitsForTheRevealedReward) {
    // Deliveries keep the order of the displays given: index 0 is left and index 1 is right.
    ChristmasScene scene = withPresents({left, right});
    scene.command(A::openPresent(), left, false);
    EXPECT_EQ(scene.deliveryStatus().reward, R::snowmanKit);
    // Another display's present stays shut while a reward is revealed.
    scene.command(A::openPresent(), right, false);
    EXPECT_TRUE(scene.deliveries()[1].hasPresent);
    // This reward was unlocked by the opening itself, before it is placed or saved.
    EXPECT_EQ(scene.unlocked().size(), 1u);

    scene.command(A::placeReward(), std::nullopt, false);
    EXPECT_EQ(scene.deliveries()[0].placed, R::snowmanKit);
    EXPECT_FALSE(scene.deliveryStatus().reward);
    // Without a display the last delivery with a present is opened.
    scene.command(A::openPresent(), std::nullopt, false);
    EXPECT_EQ(scene.deliveries()[1].revealed, R::goldenStar);
    // Nothing left to open.
    scene.command(A::saveReward(), std::nullopt, false);
    // Both presents are open and no reward is revealed, so the refused commands must leave the
    // scene equal to this copy.
    const ChristmasScene before = scene;
    EXPECT_FALSE(scene.command(A::openPresent(), std::nullopt, false));
    EXPECT_FALSE(scene.command(A::placeReward(), std::nullopt, false));
    EXPECT_EQ(scene, before);
    EXPECT_EQ(scene.deliveryStatus(), (DeliveryStatus{false, std::nullopt, {R::snowmanKit, R::goldenStar}}));
}

// The right display's reward is revealed, but the command names the left display. Both actions
// settle the revealed reward where it lies; only placing marks the delivery, and saving still
// keeps the reward unlocked.
TEST(ChristmasScene, PlaceAndSaveActOnTheRevealedDeliveryWhateverTheDisplay) {
    for (bool place : {true, false}) {
        ChristmasScene scene = withPresents({left, right});
        scene.command(A::openPresent(), right, false);
        scene.command(place ? A::placeReward() : A::saveReward(), left, false);
        EXPECT_FALSE(scene.deliveryStatus().reward);
        EXPECT_EQ(scene.deliveries()[1].placed, place ? std::optional(R::snowmanKit) : std::nullopt);
        EXPECT_EQ(scene.deliveries()[0].placed, std::nullopt);
        EXPECT_EQ(scene.unlocked(), std::vector<R>{R::snowmanKit});
    }
}

TEST(ChristmasScene, UseRewardNeedsAnUnlockedRewardAndADisplay) {
    ChristmasScene scene = withPresents({left});
    scene.command(A::openPresent(), left, false);
    scene.command(A::saveReward(), left, false);

    const ChristmasScene before = scene;
    EXPECT_FALSE(scene.command(A::useReward(R::goldenStar), right, false));  // not unlocked
    EXPECT_FALSE(scene.command(A::useReward(R::snowmanKit), std::nullopt, false));
    EXPECT_FALSE(scene.command(A::useReward(R::snowmanKit), Rect{1440, 0, 0, 800}, false));
    EXPECT_EQ(scene, before);

    // On a display with a delivery it is marked there; elsewhere a settled delivery is added.
    scene.command(A::useReward(R::snowmanKit), left, false);
    EXPECT_EQ(scene.deliveries()[0].placed, R::snowmanKit);
    scene.command(A::useReward(R::snowmanKit), right, false);
    ASSERT_EQ(scene.deliveries().size(), 2u);
    const ChristmasDelivery& added = scene.deliveries()[1];
    EXPECT_EQ(added.display, right);
    // Age 8 is the end of the timeline, so the added delivery is settled from the start and plays
    // no arrival.
    EXPECT_EQ(added.age, 8);
    EXPECT_FALSE(added.hasPresent);
    EXPECT_FALSE(added.hasLights);
    EXPECT_FALSE(added.revealed);
    EXPECT_EQ(added.placed, R::snowmanKit);
}

// The ages lie on either side of the limit lightsReady, 4.8 s, which is itself enough to survive a
// reset.
TEST(ChristmasScene, ResetKeepsSettledDeliveriesAndTheRewards) {
    for (double age : {4.7, 4.8}) {
        ChristmasScene scene = withPresents({left});
        scene.command(A::openPresent(), left, false);
        scene.command(A::delivery(), right, true);
        // One large step makes the age exactly 4.7 or 4.8; many small ones would leave rounding
        // errors at the very limit under test.
        scene.advance(age, christmasOptions(true), true, std::nullopt);
        ASSERT_EQ(scene.deliveries().back().age, age);
        scene.reset();
        EXPECT_FALSE(scene.flight());
        EXPECT_EQ(scene.flybyClock(), 0);
        // The settled delivery and its revealed reward stay; the young one goes below 4.8 s.
        ASSERT_EQ(scene.deliveries().size(), age < 4.8 ? 1u : 2u) << age;
        EXPECT_EQ(scene.deliveries()[0].revealed, R::snowmanKit);
        // The last delivery is the left one after 4.7 s and the right one after 4.8 s; a reset
        // moves the surviving young delivery to the final age.
        EXPECT_EQ(scene.deliveries().back().age, 8);
        EXPECT_FALSE(scene.deliveries().back().hasPresent);  // it had not landed
        EXPECT_EQ(scene.unlocked(), std::vector<R>{R::snowmanKit});
    }
}

// The clock counts only animated time with flybys enabled and no flight under way, and starting a
// flyby sets it back to 0.
TEST(ChristmasScene, FlybyClock) {
    const double h = 1.0 / 24;
    // Stands still without animation, with occasional flybys off, or while a flight flies.
    {
        ChristmasScene scene;
        run(scene, 10, false, left, christmasOptions(true));
        run(scene, 10, true, left, christmasOptions(false));
        EXPECT_EQ(scene.flybyClock(), 0);
        scene.command(A::santa(), right, true);
        // The 190 steps make about 7.92 s, just short of the flight's 8 s, so the sleigh is in the
        // air for the whole run.
        run(scene, 7.9, true, left, christmasOptions(true));
        EXPECT_EQ(scene.flybyClock(), 0);
    }
    // Counts past 900 s without a usable display and flies at the first step that has one.
    {
        ChristmasScene scene;
        // With ten steps beyond 900 s, rounding in the 21,610 additions cannot leave the clock
        // below the limit.
        for (int i = 0; i < 900 * 24 + 10; ++i) scene.advance(h, christmasOptions(true), true, std::nullopt);
        EXPECT_GT(scene.flybyClock(), 900);
        EXPECT_FALSE(scene.flight());
        scene.advance(h, christmasOptions(true), true, Rect{0, 0, 0, 0});
        EXPECT_FALSE(scene.flight());
        scene.advance(h, christmasOptions(true), true, left);
        ASSERT_TRUE(scene.flight());
        EXPECT_EQ(scene.flight()->display, left);
        EXPECT_EQ(scene.flybyClock(), 0);
    }
    // With a display, the flight starts once 900 s are counted.
    {
        ChristmasScene scene;
        // 899.5 and 0.5 are exact in binary and add up to exactly 900, so reaching the limit is
        // enough to start the flight.
        scene.advance(899.5, christmasOptions(true), true, left);
        EXPECT_FALSE(scene.flight());
        scene.advance(0.5, christmasOptions(true), true, left);
        EXPECT_TRUE(scene.flight());
    }
}

TEST(ChristmasScene, FlightsNeedAnimation) {
    ChristmasScene scene;
    scene.command(A::santa(), left, false);
    EXPECT_FALSE(scene.flight());
    scene.command(A::santa(), left, true);
    ASSERT_TRUE(scene.flight());
    // A second one waits for the first.
    scene.command(A::santa(), right, true);
    EXPECT_EQ(scene.flight()->display, left);
    // One second is far less than the 8 s a flight lasts; it is the step without animation that
    // ends it.
    run(scene, 1, false);
    EXPECT_FALSE(scene.flight());
    // Rectangles without area or not finite get no flight.
    scene.command(A::santa(), Rect{0, 0, 10, -0.0}, true);
    scene.command(A::santa(), Rect{0, 0, INFINITY, 100}, true);
    EXPECT_FALSE(scene.flight());
}

TEST(ChristmasScene, SantaFlightPosition) {
    const SantaFlight flight{.display = {100, 50, 1000, 800}};
    struct Case {
        double age;
        double x;
        double y;
    };
    const double top = 50 + 800 * 0.24;
    // The sleigh starts one width, 254, left of the display and covers 1000 + 254 = 1254 in 8 s,
    // so x is 159.5 at 2 s and reaches the right edge, 1100, at 8 s. Its y follows one full sine
    // wave per flight around 242, which is 24 % down the display, by 28 either way: 270 at 2 s and
    // 214 at 6 s.
    const Case cases[] = {
        {0, 100 - 254, top},
        {2, 100 - 254 + 0.25 * 1254, top + 800 * 0.035},
        {4, 100 - 254 + 0.5 * 1254, top},
        {6, 100 - 254 + 0.75 * 1254, top - 800 * 0.035},
        {8, 1100, top},
        {10, 100 - 254 + 1.25 * 1254, top + 800 * 0.035},  // not clamped
    };
    for (const Case& c : cases) {
        const Point p = flight.position(c.age);
        EXPECT_NEAR(p.x, c.x, 1e-9) << c.age;
        EXPECT_NEAR(p.y, c.y, 1e-9) << c.age;
    }
    EXPECT_EQ(SantaFlight::duration, 8);
    EXPECT_EQ(SantaFlight::width, 254);
}

TEST(ChristmasScene, DisplayChangesAndRestoredPresents) {
    ChristmasScene scene = withPresents({left, right});
    scene.command(A::santa(), right, true);
    // The right display is gone, so its delivery goes and the flight over it ends; the unknown
    // rectangle adds nothing.
    scene.keepDeliveries({left, Rect{5000, 0, 10, 10}});
    ASSERT_EQ(scene.deliveries().size(), 1u);
    EXPECT_EQ(scene.deliveries()[0].display, left);
    EXPECT_FALSE(scene.flight());
    scene.keepDeliveries({});
    EXPECT_TRUE(scene.deliveries().empty());

    scene.restorePresent(right);
    // The second call finds the display's delivery already there and adds no other.
    scene.restorePresent(right);
    ASSERT_EQ(scene.deliveries().size(), 1u);
    const ChristmasDelivery& restored = scene.deliveries()[0];
    EXPECT_EQ(restored.display, right);
    EXPECT_EQ(restored.age, 8);
    EXPECT_TRUE(restored.hasPresent);
    EXPECT_FALSE(restored.hasLights);
    EXPECT_FALSE(restored.revealed || restored.placed);

    // A display whose delivery shows no present keeps that one delivery, now with the present.
    ChristmasScene opened = withPresents({left});
    opened.command(A::openPresent(), left, false);
    opened.command(A::delivery(), right, true);
    opened.restorePresent(right);
    opened.restorePresent(left);
    ASSERT_EQ(opened.deliveries().size(), 2u);
    EXPECT_TRUE(opened.deliveries()[0].hasPresent);
    // Unlike a delivery command, restoring brings the present back even while a reward is
    // revealed; it changes neither that reward nor the age of a delivery under way.
    EXPECT_EQ(opened.deliveries()[0].revealed, R::snowmanKit);
    EXPECT_TRUE(opened.deliveries()[1].hasPresent);
    EXPECT_EQ(opened.deliveries()[1].age, 0);
}
