/*
 * Checks how Christmas commands, Santa's deliveries and the decorations they leave behind work
 * together in a snow scene. A delivery books slots under the decoration limit, hangs a light
 * string, then sets down a gift; opening the gift reveals a reward that can be placed or saved.
 * The tests follow that path with and without motion, then disturb it with removed displays,
 * Christmas mode switched off, a full decoration list and a restart from stored defaults. Most of
 * them build the same two-display world and step it frame by frame.
 */
#include <gtest/gtest.h>

#include "decorations/DecorationGeometry.h"
#include "decorations/DecorationTestSupport.h"
#include "snow/SnowSceneFixtures.h"
#include "snow/SnowSceneProbe.h"

using namespace quill;
using namespace quill::test;

namespace {

using A = ChristmasAction;

const Rect mainDisplay{0, 0, 1440, 900};

// The flag is set by hand, since it is what separates a display's bottom from a window ledge in
// the landing search.
Ledge screenBottom(std::uint32_t index, Rect frame, std::vector<ClosedInterval> visible) {
    Ledge l = makeLedge(Ledge::screenBottomID(index), frame, std::move(visible));
    l.isScreenBottom = true;
    return l;
}

SnowOptions christmasOn(bool on = true) {
    SnowOptions o = makeOptions(0.55, 0.3);
    o.christmas = on;
    return o;
}

// Shares the edge x = 1440 with the main display, so the two are neighbours without a gap.
const Rect secondDisplay{1440, 0, 1000, 800};

// A Christmas world on two displays without flakes, so long runs stay cheap.
std::unique_ptr<SnowScene> christmasWorld(bool motion, UserDefaults* store = nullptr) {
    // Passing a store lets a later world on the same store see the decorations this one left;
    // without it nothing carries over.
    auto scene = std::make_unique<SnowScene>(5, store);
    SnowOptions o = christmasOn();
    o.accumulation = false;
    o.fallingSnow = false;
    scene->setOptions(o);
    scene->setAllowsDecorativeMotion(motion);
    scene->setDisplays({mainDisplay, secondDisplay});
    return scene;
}

// Returns copies, so a test can keep an old item and compare it after the scene has replaced it.
std::vector<DecorationItem> delivered(const SnowScene& scene, DecorationKind kind) {
    std::vector<DecorationItem> out;
    for (const DecorationItem& item : scene.decorations().items()) {
        if (item.delivered && item.kind == kind) out.push_back(item);
    }
    return out;
}

// Counts items of the kind whether they came from a delivery, a reward or a placement by hand.
int count(const SnowScene& scene, DecorationKind kind) {
    return static_cast<int>(std::ranges::count(scene.decorations().items(), kind, &DecorationItem::kind));
}

// Fills the first display with trees until items + reserved slots reach n.
void fillTo(SnowScene& scene, int n) {
    // Reserved slots count as used, as they do for the limit. The assertion also leaves the helper
    // when a placement is refused, so the loop cannot spin without progress.
    while (static_cast<int>(scene.decorations().items().size()) + scene.decorations().reservedSlots() < n) {
        ASSERT_TRUE(scene.decorations().place(DecorationKind::tree, 0, Point{700, 500}, scene.displays()));
    }
}

// A settled delivery with an unopened present on the display, delivered without motion.
void deliverAtOnce(SnowScene& scene, const Rect& display) {
    // Without motion one frame is enough to place both the string and the gift. The old setting is
    // put back so that a test in a moving world gets real flights afterwards.
    const bool motion = scene.allowsDecorativeMotion();
    scene.setAllowsDecorativeMotion(false);
    ASSERT_TRUE(scene.playChristmas(A::delivery(), std::nullopt, display));
    scene.advance(1.0 / 60);
    scene.setAllowsDecorativeMotion(motion);
}

}  // namespace

TEST(SnowSceneChristmas, DeliveryLanding) {
    const Rect narrow{2000, 0, 400, 600};
    const Rect below{0, 900, 1440, 900};  // touches mainDisplay along y = 900
    struct Case {
        const char* name;
        Rect display;
        std::vector<Ledge> ledges;
        // On a 1440 pt wide display the wanted x is 94 pt from the right edge, 1440 - 94 = 1346;
        // on the 400 pt one it is 68 pt. Without a usable ledge, y is 88 pt above the lower edge:
        // 900 - 88 = 812, 600 - 88 = 512 and 1800 - 88 = 1712.
        Point landing;
    };
    // With a usable bottom, y is the ledge top and the rightmost span that is wide enough wins. In
    // the third span case 1380 to 1420 is just 40 pt, so 700 to 1000 is taken and x is held at
    // 1000 - 20 = 980. A 48 pt span still counts, a 47 pt one does not, and then a second ledge
    // with the same frame is not tried either.
    const Case cases[] = {
        {"no screen bottom", mainDisplay, {}, {1346, 812}},
        {"narrow display", narrow, {}, {2400 - 68, 512}},
        {"one wide span", mainDisplay, {screenBottom(0, {0, 896, 1440, 4}, {{10, 1430}})}, {1346, 896}},
        {"last wide span first",
         mainDisplay,
         {screenBottom(0, {0, 896, 1440, 4}, {{10, 600}, {700, 1000}, {1380, 1420}})},
         {980, 896}},
        {"right end kept 20 pt inside the span",
         mainDisplay,
         {screenBottom(0, {0, 896, 1440, 4}, {{1300, 1348}})},
         {1328, 896}},
        {"left end kept 20 pt inside the span",
         mainDisplay,
         {screenBottom(0, {0, 896, 1440, 4}, {{1000, 1100}})},
         {1080, 896}},
        {"a 47 pt span is too narrow: fallback",
         mainDisplay,
         {screenBottom(0, {0, 896, 1440, 4}, {{100, 147}}), screenBottom(1, {0, 896, 1440, 4}, {{10, 1430}})},
         {1346, 812}},
        {"window ledges do not count", mainDisplay, {openWindow(7, {100, 300, 800, 400})}, {1346, 812}},
        // The upper display's bottom only touches the lower display: the lower one's own counts.
        {"touching display's bottom ignored",
         below,
         {screenBottom(0, {0, 896, 1440, 4}, {{10, 1430}}), screenBottom(1, {0, 1796, 1440, 4}, {{10, 1430}})},
         {1346, 1796}},
        {"touching display only", below, {screenBottom(0, {0, 896, 1440, 4}, {{10, 1430}})}, {1346, 1712}},
    };
    for (const Case& c : cases) {
        // A new scene for each case keeps the ledges of one case from affecting the next.
        SnowScene scene(1);
        scene.setDisplays({mainDisplay, narrow, below});
        scene.setLedges(c.ledges);
        EXPECT_EQ(scene.deliveryLanding(c.display), c.landing) << c.name;
    }
}

TEST(SnowSceneChristmas, OccasionalFlybyGoesToThePointersDisplay) {
    const Rect second{1440, 0, 1280, 800};
    // Without a pointer display the flyby falls back to the first display in the list.
    for (bool pointer : {false, true}) {
        SnowScene scene(2);
        SnowOptions o = christmasOn();
        o.accumulation = false;
        o.fallingSnow = false;
        o.occasionalSanta = true;
        scene.setOptions(o);
        scene.setDisplays({mainDisplay, second});
        if (pointer) scene.setChristmasDisplay(second);
        // The step of 1/8 s is exact in binary, so thousands of additions bring no rounding error
        // into the clock.
        for (int i = 0; i < 7190; ++i) scene.advance(0.125);  // 898.75 s
        EXPECT_FALSE(scene.christmas().flight());
        // Another 20 steps end at 901.25 s, so the flyby has to begin between 898.75 s and that
        // time.
        for (int i = 0; i < 20; ++i) scene.advance(0.125);
        ASSERT_TRUE(scene.christmas().flight());
        EXPECT_EQ(scene.christmas().flight()->display, pointer ? second : mainDisplay);
        // Christmas mode off ends the flight at once.
        scene.setOptions(christmasOn(false));
        EXPECT_FALSE(scene.christmas().flight());
    }
}

TEST(SnowSceneChristmas, DeliveryPlacesTheLightStringThenTheGift) {
    struct Case {
        Rect display;
        double span;
        Point landing;
    };
    // The landings follow from the fallback rule, since this world has no ledges: on the second
    // display x = 2440 - 94 = 2346 and y = 800 - 88 = 712.
    const Case cases[] = {{mainDisplay, 1200, {1346, 812}}, {secondDisplay, 840, {2346, 712}}};
    for (const Case& c : cases) {
        auto scene = christmasWorld(true);
        EXPECT_TRUE(scene->playChristmas(A::delivery(), std::nullopt, c.display));
        // One slot for the string and one for the gift are held from the moment of booking, so
        // decorations placed meanwhile cannot take their room.
        EXPECT_EQ(scene->decorations().reservedSlots(), 2);
        EXPECT_EQ(scene->pendingDeliveryLights(), std::vector{c.display});
        EXPECT_EQ(scene->pendingDeliveryGifts(), std::vector{c.display});
        EXPECT_EQ(scene->reservedLightDisplays(), std::vector{c.display});
        EXPECT_EQ(scene->reservedGiftDisplays(), std::vector{c.display});
        ASSERT_TRUE(scene->christmas().flight());

        // Reads the delivery afresh on each call, because advancing the scene changes it.
        const auto age = [&] { return scene->christmas().deliveries().at(0).age; };
        // The check comes before the step, so the string must be absent in every frame below this
        // age and present after the very frame that reaches it.
        while (age() < ChristmasDelivery::lightsReady + 0.7) {
            EXPECT_TRUE(delivered(*scene, DecorationKind::lights).empty()) << age();
            scene->advance(1.0 / 60);
        }
        ASSERT_EQ(delivered(*scene, DecorationKind::lights).size(), 1u);
        const DecorationItem lights = delivered(*scene, DecorationKind::lights)[0];
        EXPECT_DOUBLE_EQ(lights.x, 0.5);
        // Position is stored as a fraction of the display, 68 / 900 or 68 / 800 here, while span
        // and sag are in points.
        EXPECT_DOUBLE_EQ(lights.y, 68 / c.display.height());
        EXPECT_EQ(lights.span, c.span);
        EXPECT_EQ(lights.sag, 26);
        EXPECT_FALSE(lights.windowID);
        // The string has turned its slot into an item; the gift's slot stays held until the
        // landing.
        EXPECT_EQ(scene->decorations().reservedSlots(), 1);
        EXPECT_TRUE(scene->pendingDeliveryLights().empty());
        EXPECT_TRUE(scene->reservedLightDisplays().empty());

        while (age() < ChristmasDelivery::landed + 0.32) {
            EXPECT_TRUE(delivered(*scene, DecorationKind::gift).empty()) << age();
            scene->advance(1.0 / 60);
        }
        ASSERT_EQ(delivered(*scene, DecorationKind::gift).size(), 1u);
        const DecorationItem gift = delivered(*scene, DecorationKind::gift)[0];
        // Turns the stored fraction back into points: on the second display 1440 + x * 1000 must
        // give 2346, so x is 0.906.
        EXPECT_DOUBLE_EQ(c.display.minX() + gift.x * c.display.width(), c.landing.x);
        EXPECT_DOUBLE_EQ(c.display.minY() + gift.y * c.display.height(), c.landing.y);
        EXPECT_EQ(scene->decorations().reservedSlots(), 0);
        EXPECT_TRUE(scene->pendingDeliveryGifts().empty());
        EXPECT_TRUE(scene->christmas().deliveryStatus().canOpen);
        EXPECT_EQ(scene->decorations().items().size(), 2u);
    }
}

TEST(SnowSceneChristmas, WithoutMotionBothArePlacedInTheFirstSubStep) {
    auto scene = christmasWorld(false);
    EXPECT_TRUE(scene->playChristmas(A::delivery(), std::nullopt, mainDisplay));
    // With motion off the delivery is accepted but no Santa flies, and the next frame finishes it.
    EXPECT_FALSE(scene->christmas().flight());
    scene->advance(1.0 / 60);
    EXPECT_EQ(delivered(*scene, DecorationKind::lights).size(), 1u);
    EXPECT_EQ(delivered(*scene, DecorationKind::gift).size(), 1u);
    EXPECT_EQ(scene->decorations().reservedSlots(), 0);
    EXPECT_TRUE(scene->pendingDeliveryLights().empty() && scene->pendingDeliveryGifts().empty());
}

TEST(SnowSceneChristmas, PresentsYieldRewardsThatBecomeDecorations) {
    auto scene = christmasWorld(true);
    deliverAtOnce(*scene, mainDisplay);

    // Opening removes the gift decoration and reveals the first reward; placing puts it up.
    EXPECT_TRUE(scene->playChristmas(A::openPresent(), std::nullopt, mainDisplay));
    EXPECT_EQ(count(*scene, DecorationKind::gift), 0);
    // The reward comes into view when the present is opened, but no decoration for it exists until
    // it is placed.
    EXPECT_EQ(scene->christmas().deliveryStatus().reward, ChristmasReward::snowmanKit);
    // Nothing more opens while it waits.
    EXPECT_FALSE(scene->playChristmas(A::openPresent(), std::nullopt, std::nullopt));
    EXPECT_TRUE(scene->playChristmas(A::placeReward(), std::nullopt, std::nullopt));
    EXPECT_EQ(count(*scene, DecorationKind::santaHat), 1);
    EXPECT_FALSE(scene->christmas().deliveryStatus().reward);

    // The next delivery needs only a gift slot; its light string replaces the old one at 5.5 s.
    const Uuid oldLights = delivered(*scene, DecorationKind::lights).at(0).id;
    EXPECT_TRUE(scene->playChristmas(A::delivery(), std::nullopt, mainDisplay));
    EXPECT_EQ(scene->decorations().reservedSlots(), 1);
    EXPECT_TRUE(scene->reservedLightDisplays().empty());
    // Long enough for the new string to hang and the gift to land.
    runFor(*scene, 8.5);
    ASSERT_EQ(delivered(*scene, DecorationKind::lights).size(), 1u);
    // The new string is a new item with its own ID, not the old one moved or reset.
    EXPECT_NE(delivered(*scene, DecorationKind::lights)[0].id, oldLights);
    EXPECT_EQ(delivered(*scene, DecorationKind::gift).size(), 1u);

    // A saved reward can be put up later.
    EXPECT_TRUE(scene->playChristmas(A::openPresent(), std::nullopt, std::nullopt));
    EXPECT_EQ(scene->christmas().deliveryStatus().reward, ChristmasReward::goldenStar);
    EXPECT_TRUE(scene->playChristmas(A::saveReward(), std::nullopt, std::nullopt));
    EXPECT_EQ(count(*scene, DecorationKind::star), 0);
    // A saved reward goes to the display named by the caller, here not the one its present was
    // delivered to.
    EXPECT_TRUE(scene->playChristmas(A::useReward(ChristmasReward::goldenStar), std::nullopt, secondDisplay));
    ASSERT_EQ(count(*scene, DecorationKind::star), 1);
    const DecorationItem& star = scene->decorations().items().back();
    // Index 1 is the second display in the list that christmasWorld sets.
    EXPECT_EQ(scene->decorations().displayIndex(star, 2), 1);
    // A reward not yet won places nothing.
    EXPECT_FALSE(scene->playChristmas(A::useReward(ChristmasReward::snowGlobe), std::nullopt, mainDisplay));
    EXPECT_EQ(count(*scene, DecorationKind::snowGlobe), 0);
}

// Nothing is booked, placed or recorded for a display the world does not show.
TEST(SnowSceneChristmas, CommandsOnDisplaysOutsideTheWorldLeakNothing) {
    // Has the same origin and width as the second display but no height, so a match on position
    // alone would wrongly accept it.
    const Rect zeroSize{1440, 0, 1000, 0};
    const Rect unknown{5000, 0, 800, 600};
    struct Case {
        const char* name;
        ChristmasAction action;
        Rect display;
        bool acts;
        int reserved;
        // Expected for the lights and for the gifts alike, as a delivery books both together.
        std::vector<Rect> pending;
        int rewardDecorations;
        std::optional<ChristmasReward> revealed;
    };
    const auto kit = ChristmasReward::snowmanKit;
    const Case cases[] = {
        {"delivery, listed", A::delivery(), secondDisplay, true, 2, {secondDisplay}, 0, std::nullopt},
        {"delivery, zero size", A::delivery(), zeroSize, false, 0, {}, 0, std::nullopt},
        {"delivery, unknown", A::delivery(), unknown, false, 0, {}, 0, std::nullopt},
        {"useReward, listed", A::useReward(kit), secondDisplay, true, 0, {}, 1, std::nullopt},
        {"useReward, zero size", A::useReward(kit), zeroSize, false, 0, {}, 0, std::nullopt},
        {"useReward, unknown", A::useReward(kit), unknown, false, 0, {}, 0, std::nullopt},
        // The reward goes up on the display of its delivery, whatever display the caller names.
        {"placeReward, listed", A::placeReward(), secondDisplay, true, 0, {}, 1, std::nullopt},
        {"placeReward, zero size", A::placeReward(), zeroSize, true, 0, {}, 1, std::nullopt},
        {"placeReward, unknown", A::placeReward(), unknown, true, 0, {}, 1, std::nullopt},
    };
    for (const Case& c : cases) {
        auto scene = christmasWorld(true);
        deliverAtOnce(*scene, mainDisplay);
        ASSERT_TRUE(scene->playChristmas(A::openPresent(), std::nullopt, mainDisplay));
        // Placing needs the reward still revealed, so those cases skip the save. The others save
        // it first, which gives useReward something to put up and clears the revealed reward.
        if (c.action.kind() != ChristmasAction::Kind::placeReward) {
            ASSERT_TRUE(scene->playChristmas(A::saveReward(), std::nullopt, std::nullopt));
        }
        // A copy taken before the command, so that a refused one can be shown to leave the
        // deliveries exactly as they were.
        const std::vector<ChristmasDelivery> before = scene->christmas().deliveries();

        EXPECT_EQ(scene->playChristmas(c.action, std::nullopt, c.display), c.acts) << c.name;
        EXPECT_EQ(scene->decorations().reservedSlots(), c.reserved) << c.name;
        EXPECT_EQ(scene->pendingDeliveryLights(), c.pending) << c.name;
        EXPECT_EQ(scene->pendingDeliveryGifts(), c.pending) << c.name;
        EXPECT_EQ(count(*scene, DecorationKind::santaHat), c.rewardDecorations) << c.name;
        const DeliveryStatus status = scene->christmas().deliveryStatus();
        EXPECT_EQ(status.reward, c.revealed) << c.name;
        // The kit is listed once in every case: it is already unlocked before the command, and
        // placing or using it must not add it again.
        EXPECT_EQ(status.unlocked, std::vector{kit}) << c.name;
        if (!c.acts) {
            EXPECT_EQ(scene->christmas().deliveries(), before) << c.name;
        }
        for (const ChristmasDelivery& d : scene->christmas().deliveries()) {
            EXPECT_NE(d.display, zeroSize) << c.name;
            EXPECT_NE(d.display, unknown) << c.name;
        }
    }
}

TEST(SnowSceneChristmas, TheDecorationLimitHoldsTheSlots) {
    // 28 in use and nothing delivered on the display: the two slots fit; at 29 they do not.
    for (int used : {28, 29}) {
        // The limit is 30. From 28 the booking reaches 28 + 2 = 30 and is accepted; from 29 it
        // would reach 31, so it is refused as a whole instead of delivering just one of the two.
        auto scene = christmasWorld(true);
        fillTo(*scene, used);
        EXPECT_EQ(scene->playChristmas(A::delivery(), std::nullopt, secondDisplay), used == 28) << used;
        EXPECT_EQ(scene->decorations().reservedSlots(), used == 28 ? 2 : 0) << used;
        EXPECT_EQ(scene->christmas().deliveries().size(), used == 28 ? 1u : 0u) << used;
        EXPECT_EQ(scene->pendingDeliveryLights().size(), used == 28 ? 1u : 0u) << used;
        runFor(*scene, 8);
        // The accepted delivery turns both slots into items, 28 + 2 = 30, and the refused one
        // leaves the 29 trees alone.
        EXPECT_EQ(scene->decorations().items().size(), used == 28 ? 30u : 29u);
        EXPECT_EQ(scene->decorations().reservedSlots(), 0);
    }
    // A display that already shows its delivered light string and gift needs no slot, even at 30;
    // the new light string replaces the old one and no second gift comes.
    {
        // The delivery supplies two items and fillTo adds 28 trees. The total has to be 30 again
        // afterwards, which works because the old string makes room for the new one.
        auto scene = christmasWorld(true);
        deliverAtOnce(*scene, mainDisplay);
        fillTo(*scene, 30);
        EXPECT_TRUE(scene->playChristmas(A::delivery(), std::nullopt, mainDisplay));
        EXPECT_EQ(scene->decorations().reservedSlots(), 0);
        runFor(*scene, 8.5);
        EXPECT_EQ(delivered(*scene, DecorationKind::lights).size(), 1u);
        EXPECT_EQ(delivered(*scene, DecorationKind::gift).size(), 1u);
        EXPECT_EQ(scene->decorations().items().size(), 30u);
        // A reward at the limit places nothing and stays revealed.
        ASSERT_TRUE(scene->playChristmas(A::openPresent(), std::nullopt, std::nullopt));
        // Opening took the gift away and left 29 items, so one more tree is needed to reach the
        // limit again.
        fillTo(*scene, 30);
        EXPECT_FALSE(scene->playChristmas(A::placeReward(), std::nullopt, std::nullopt));
        EXPECT_EQ(scene->christmas().deliveryStatus().reward, ChristmasReward::snowmanKit);
        EXPECT_EQ(count(*scene, DecorationKind::santaHat), 0);
    }
}

TEST(SnowSceneChristmas, OneBookingPerDisplayAtATime) {
    auto scene = christmasWorld(true);
    ASSERT_TRUE(scene->playChristmas(A::delivery(), std::nullopt, mainDisplay));
    // Santa is in the air: no other delivery, on any display.
    EXPECT_FALSE(scene->playChristmas(A::delivery(), std::nullopt, secondDisplay));
    // Stops between the two placements: the string is up, the gift has not landed.
    runFor(*scene, 6);
    ASSERT_EQ(delivered(*scene, DecorationKind::lights).size(), 1u);
    ASSERT_TRUE(scene->pendingDeliveryLights().empty());
    // The light string is up but the present is still coming: the display is still booked.
    scene->setAllowsDecorativeMotion(false);
    EXPECT_FALSE(scene->playChristmas(A::delivery(), std::nullopt, mainDisplay));
    // Accepting this one shows that Santa's flight no longer blocks with motion off, so the
    // refusal just above comes from the booking on the main display.
    EXPECT_TRUE(scene->playChristmas(A::delivery(), std::nullopt, secondDisplay));
    // One slot for the main display's gift and two for the new delivery, which has not been
    // stepped yet.
    EXPECT_EQ(scene->decorations().reservedSlots(), 3);
}

TEST(SnowSceneChristmas, ChristmasOffEndsEveryBooking) {
    auto scene = christmasWorld(true);
    deliverAtOnce(*scene, mainDisplay);
    ASSERT_TRUE(scene->playChristmas(A::delivery(), std::nullopt, secondDisplay));
    runFor(*scene, 1);
    // The settled delivery on the main display holds no slot; both belong to the young one on the
    // second display.
    ASSERT_EQ(scene->decorations().reservedSlots(), 2);

    // Starts from the scene's current options so that Christmas mode is the single thing that
    // changes.
    SnowOptions off = scene->options();
    off.christmas = false;
    scene->setOptions(off);
    EXPECT_EQ(scene->decorations().reservedSlots(), 0);
    EXPECT_TRUE(scene->pendingDeliveryLights().empty() && scene->pendingDeliveryGifts().empty());
    EXPECT_TRUE(scene->reservedLightDisplays().empty() && scene->reservedGiftDisplays().empty());
    EXPECT_FALSE(scene->christmas().flight());
    // The young delivery is gone, the settled one and its decorations stay.
    ASSERT_EQ(scene->christmas().deliveries().size(), 1u);
    EXPECT_EQ(scene->christmas().deliveries()[0].display, mainDisplay);
    EXPECT_EQ(scene->decorations().items().size(), 2u);
    // Nothing acts or ages while it is off.
    EXPECT_FALSE(scene->playChristmas(A::openPresent(), std::nullopt, mainDisplay));
    EXPECT_FALSE(scene->playChristmas(A::santa(), std::nullopt, mainDisplay));
}

TEST(SnowSceneChristmas, ARemovedDisplayEndsItsDeliveryAndFlight) {
    auto scene = christmasWorld(true);
    deliverAtOnce(*scene, mainDisplay);
    ASSERT_TRUE(scene->playChristmas(A::delivery(), std::nullopt, secondDisplay));
    runFor(*scene, 1);

    // Dropping the display must release the slots, the pending lists and the flight together,
    // since no later frame could finish the delivery there.
    scene->setDisplays({mainDisplay});
    EXPECT_EQ(scene->decorations().reservedSlots(), 0);
    EXPECT_TRUE(scene->pendingDeliveryLights().empty() && scene->pendingDeliveryGifts().empty());
    EXPECT_TRUE(scene->reservedLightDisplays().empty() && scene->reservedGiftDisplays().empty());
    EXPECT_FALSE(scene->christmas().flight());
    ASSERT_EQ(scene->christmas().deliveries().size(), 1u);
    EXPECT_EQ(scene->christmas().deliveries()[0].display, mainDisplay);
    // The display comes back: it can be booked again.
    scene->setDisplays({mainDisplay, secondDisplay});
    // A leftover booking for the same rectangle would make this call fail, because a display takes
    // one delivery at a time.
    EXPECT_TRUE(scene->playChristmas(A::delivery(), std::nullopt, secondDisplay));
    EXPECT_EQ(scene->decorations().reservedSlots(), 2);
}

TEST(SnowSceneChristmas, OldLightsHideFromTheThrowUntilTheNewOnesHang) {
    auto scene = christmasWorld(true);
    deliverAtOnce(*scene, mainDisplay);
    const DecorationItem old = delivered(*scene, DecorationKind::lights).at(0);
    EXPECT_TRUE(scene->showsDecorationDuringDelivery(old));
    ASSERT_TRUE(scene->playChristmas(A::delivery(), std::nullopt, mainDisplay));
    const auto age = [&] { return scene->christmas().deliveries().at(0).age; };
    // The new delivery has replaced the settled one for this display, so entry 0 starts young. The
    // old string stays visible for its first 3 s.
    while (age() < 3) {
        ASSERT_TRUE(scene->showsDecorationDuringDelivery(old)) << age();
        scene->advance(1.0 / 60);
    }
    // From 3 s until the replacement hangs, the old string must not be drawn, although it is still
    // an item in the scene.
    while (age() < ChristmasDelivery::lightsReady + 0.7) {
        ASSERT_FALSE(scene->showsDecorationDuringDelivery(old)) << age();
        scene->advance(1.0 / 60);
    }
    const DecorationItem fresh = delivered(*scene, DecorationKind::lights).at(0);
    EXPECT_NE(fresh.id, old.id);
    EXPECT_TRUE(scene->showsDecorationDuringDelivery(fresh));
    // Other kinds and undelivered strings are always drawn.
    DecorationItem placedByHand = old;
    // Both copies keep the old string's other values and differ in one property, so the result
    // depends on that property alone.
    placedByHand.delivered = false;
    DecorationItem gift = old;
    gift.kind = DecorationKind::gift;
    EXPECT_TRUE(scene->showsDecorationDuringDelivery(placedByHand));
    EXPECT_TRUE(scene->showsDecorationDuringDelivery(gift));
}

TEST(SnowSceneChristmas, RewardsAndPresentsSurviveARestart) {
    MemoryDefaults store;
    {
        // The inner scope destroys this world before the next one opens, and the store outlives
        // both, which stands in for quitting and starting again.
        auto desktop = christmasWorld(false, &store);
        desktop->enableDesktopRewards(store);
        deliverAtOnce(*desktop, mainDisplay);
        deliverAtOnce(*desktop, secondDisplay);
        // One present is opened and the other left alone, so the store holds both a won reward and
        // an unopened gift decoration.
        ASSERT_TRUE(desktop->playChristmas(A::openPresent(), std::nullopt, mainDisplay));
        ASSERT_TRUE(desktop->playChristmas(A::saveReward(), std::nullopt, std::nullopt));
    }
    auto desktop = christmasWorld(false, &store);
    desktop->enableDesktopRewards(store);
    EXPECT_EQ(desktop->christmas().unlocked(), std::vector{ChristmasReward::snowmanKit});
    // Deliveries are not restored with the world; they are rebuilt from the stored gift
    // decorations on request.
    EXPECT_TRUE(desktop->christmas().deliveries().empty());
    // The stored gift decoration on the second display gets its present back, once.
    desktop->restoreDeliveredPresents();
    // The second call must find the present already there and add nothing.
    desktop->restoreDeliveredPresents();
    ASSERT_EQ(desktop->christmas().deliveries().size(), 1u);
    EXPECT_EQ(desktop->christmas().deliveries()[0].display, secondDisplay);
    EXPECT_TRUE(desktop->playChristmas(A::openPresent(), std::nullopt, std::nullopt));
    // The sequence of rewards goes on after the restart instead of beginning again at the first
    // one.
    EXPECT_EQ(desktop->christmas().deliveryStatus().reward, ChristmasReward::goldenStar);
    EXPECT_EQ(count(*desktop, DecorationKind::gift), 0);
    // Names are stored in the order won. The star is included although it was neither saved nor
    // placed, so opening alone records it.
    EXPECT_EQ(store.stringArray("snow-delivery-rewards"), (std::vector<std::string>{"Snowman Kit", "Golden Star"}));
}

TEST(SnowSceneChristmas, RestoringPresentsNeedsChristmasModeAndADisplay) {
    MemoryDefaults store;
    {
        auto desktop = christmasWorld(false, &store);
        // Rewards are not enabled in this world, yet its gift decoration is still written to the
        // store, which the worlds below rely on.
        deliverAtOnce(*desktop, secondDisplay);
    }
    auto off = christmasWorld(false, &store);
    SnowOptions o = off->options();
    o.christmas = false;
    off->setOptions(o);
    off->restoreDeliveredPresents();
    EXPECT_TRUE(off->christmas().deliveries().empty());

    // Without displays there is nowhere to put it.
    auto none = christmasWorld(false, &store);
    none->setDisplays({});
    none->restoreDeliveredPresents();
    EXPECT_TRUE(none->christmas().deliveries().empty());

    // A gift whose display is gone is shown on the last display there is, and opens there.
    auto fewer = christmasWorld(false, &store);
    // The second display is gone, so the gift shows on the main one. Its delivery must name that
    // display too, or opening there would not find the present.
    fewer->setDisplays({mainDisplay});
    fewer->restoreDeliveredPresents();
    ASSERT_EQ(fewer->christmas().deliveries().size(), 1u);
    EXPECT_EQ(fewer->christmas().deliveries()[0].display, mainDisplay);
    EXPECT_TRUE(fewer->playChristmas(A::openPresent(), std::nullopt, mainDisplay));
    EXPECT_EQ(count(*fewer, DecorationKind::gift), 0);
}

TEST(SnowSceneChristmas, OnlyTheDesktopWorldWritesRewards) {
    quill::testing::RecordingDefaults store;
    // Having a store is not enough for rewards to be written; that takes a separate call to
    // enableDesktopRewards.
    auto world = christmasWorld(false, &store);  // decorations saved, rewards not enabled
    deliverAtOnce(*world, mainDisplay);
    ASSERT_TRUE(world->playChristmas(A::openPresent(), std::nullopt, std::nullopt));
    EXPECT_EQ(world->christmas().deliveryStatus().reward, ChristmasReward::snowmanKit);
    EXPECT_FALSE(store.contains("snow-delivery-rewards"));
    EXPECT_FALSE(store.contains("snow-deliveries-opened"));

    auto demo = christmasWorld(false);
    deliverAtOnce(*demo, mainDisplay);
    ASSERT_TRUE(demo->playChristmas(A::openPresent(), std::nullopt, std::nullopt));
    // The count still goes up in memory, so presents work in a world that keeps nothing.
    EXPECT_EQ(demo->christmas().openedCount(), 1);
    EXPECT_FALSE(demo->christmas().savesRewards());
}

TEST(SnowSceneChristmas, ObstaclesOnAWindow) {
    SnowScene scene(3);
    SnowOptions o = christmasOn();
    scene.setOptions(o);
    scene.setDisplays({mainDisplay});
    const Rect window{200, 300, 700, 400};
    scene.setLedges({openWindow(7, window), openWindow(8, {1000, 200, 300, 300})});

    // A kind whose box can be scaled to 100 and to 30 pt.
    DecorationItem probe{.kind = DecorationKind::candle};
    // The box width at the default scale; dividing a wanted width by it gives the scale that
    // produces that width.
    const double natural = DecorationArtwork::bounds(probe, {0, 0}).width();
    const WindowFrames windows{{7, window}};
    // Stands a candle on the window's top edge, scales it to the wanted width and returns its box
    // in scene coordinates.
    const auto onWindow = [&](double width, double offset) {
        const auto id = scene.decorations().place(
            DecorationKind::candle, 0, Point{window.minX() + offset, window.minY()}, scene.displays(), 7, window);
        EXPECT_TRUE(id);
        scene.decorations().update(*id, [&](DecorationItem& item) { item.scale = width / natural; });
        const DecorationItem item = scene.decorations().items().back();
        // Makes sure the update kept the requested scale; a limited one would give another width
        // and upset the expected positions.
        EXPECT_NEAR(item.scale, width / natural, 1e-12);
        return DecorationArtwork::bounds(item, *scene.decorations().position(item, scene.displays(), windows));
    };
    const Rect wide = onWindow(100, 150);
    const Rect narrow = onWindow(30, 400);
    // This candle stands on window 8 and the tree on no window at all, so neither may appear among
    // the obstacles of window 7.
    ASSERT_TRUE(scene.decorations().place(DecorationKind::candle, 0, Point{1100, 200}, scene.displays(), 8,
                                          Rect{1000, 200, 300, 300}));
    ASSERT_TRUE(scene.decorations().place(DecorationKind::tree, 0, Point{500, 600}, scene.displays()));

    // Goes straight to the scene's stacks, which spares the test from rolling and stacking balls
    // to get snowmen.
    auto& stacks = SnowSceneProbe::stacks(scene);
    // Stack x is measured from the window's left edge, so this one stands at 200 + 40 = 240. The
    // second has two balls and is not a complete snowman, and the third belongs to window 8; both
    // must be left out.
    stacks.push_back({.id = 1, .ledge = 7, .x = 40, .sizes = {15, 11, 8}, .settledAt = 0});
    stacks.push_back({.id = 2, .ledge = 7, .x = 90, .sizes = {15, 11}, .settledAt = 0});
    stacks.push_back({.id = 3, .ledge = 8, .x = 50, .sizes = {15, 11, 8}, .settledAt = 0});

    // The snowman comes first, then the decorations in the order placed. The 100 pt box gives its
    // two edges and its middle, the 30 pt box just its edges.
    const std::vector<double> expected{240, wide.minX(), wide.minX() + 50, wide.maxX(), narrow.minX(), narrow.maxX()};
    const std::vector<double> obstacles = scene.christmasObstacles(7);
    ASSERT_EQ(obstacles.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(obstacles[i], expected[i], 1e-9) << i;
    // No window, or an ID that nothing stands on, gives an empty list.
    EXPECT_TRUE(scene.christmasObstacles(std::nullopt).empty());
    EXPECT_TRUE(scene.christmasObstacles(99).empty());
}
