/*
 * Exercises the checks a Christmas command passes before it reaches the snow scene, and the words
 * returned when it is refused or dropped. The fixture joins a real scene and in-memory defaults to
 * the services through callbacks that read its fields, so a test changes a field and the next call
 * sees it. A command goes through the services' own checks, then to the play callback, which
 * records it and either hands it to the scene or drops it. The recorded list thus tells a refusal,
 * which sends nothing, from a command that the scene turned down. The last test builds a whole
 * overlay on a fake desktop instead, to show that the same callbacks are wired there.
 */
#include <gtest/gtest.h>

#include "decorations/DecorationScene.h"
#include "desktop/ChristmasServices.h"
#include "desktop/DesktopOverlay.h"
#include "desktop/FakeOverlayPlatform.h"

namespace quill {
namespace {

const Rect mainDisplay(0, 0, 1440, 900);
const Rect sideDisplay(1440, 0, 1280, 1024);

// Builds a ledge whose whole top edge is visible: width 40 gives one visible span from 100 to 140.
// Only id and width vary, so a width test cannot be upset by a partly hidden edge.
Ledge windowLedge(LedgeID id, double width) {
    Ledge l;
    l.id = id;
    l.frame = Rect(100, 200, width, 300);
    l.visible = {{100, 100 + width}};
    return l;
}

WindowListEntry entry(std::uint32_t number, std::string owner, std::string title = {}) {
    WindowListEntry e;
    e.number = number;
    e.ownerName = std::move(owner);
    e.title = std::move(title);
    return e;
}

// One command as it arrived at the play callback, with the target the services chose for it.
struct Sent {
    ChristmasAction action;
    std::optional<LedgeID> target;
};

// Declares the services last, so they are destroyed before the scene and defaults they were built
// on.
class ChristmasServicesTest : public ::testing::Test {
protected:
    ChristmasServicesTest() : scene(7) {
        SnowOptions options;
        options.christmas = true;
        scene.setOptions(options);
        // The order sets the display indexes: the main display is 0 and the side display 1, which
        // fill() and the delivery cases rely on.
        scene.setDisplays({mainDisplay, sideDisplay});
    }

    // Builds the services on first use and returns the same object afterwards, so a selection made
    // in one call is still there in the next. The callbacks capture the fixture and not its
    // values, so changing a field later still takes effect.
    ChristmasServices& services() {
        if (!made) {
            ChristmasServices::Host host;
            host.running = [this] { return running; };
            host.displayUnderPointer = [this] { return underPointer; };
            host.readWindowList = [this] { return entries; };
            // Ignores the window list it is given. A test of window listing therefore has to set
            // both ledges and entries, and can make them disagree on purpose.
            host.ledgesOf = [this](const std::optional<std::vector<WindowListEntry>>&) { return ledges; };
            host.vehicleLedge = [this] { return vehicleLedge; };
            host.play = [this](const ChristmasAction& a, std::optional<LedgeID> target, std::optional<Rect> d) {
                // Recorded before accept is looked at, so a command dropped here still counts as
                // sent.
                sent.push_back({a, target});
                return accept ? scene.playChristmas(a, target, d) : false;
            };
            host.optInToDockDetection = [this] { ++optIns; };
            made.emplace(scene, defaults, std::move(host));
        }
        return *made;
    }

    // Fills the decorations to `items` placed ones (trees, then the given delivered kinds on the
    // side display) and `reserved` held slots.
    void fill(int items, int reserved, std::vector<DecorationKind> deliveredOnSide = {}) {
        // Delivered pieces go first because they count towards items: with 28 items and one
        // delivered kind, the loop below adds 27 trees. A failed assertion leaves only this
        // helper, not the test that called it.
        DecorationScene& d = scene.decorations();
        for (DecorationKind kind : deliveredOnSide) {
            const auto id = d.place(kind, 1, std::nullopt, scene.displays());
            ASSERT_TRUE(id);
            d.update(*id, [](DecorationItem& item) { item.delivered = true; });
        }
        while (static_cast<int>(d.items().size()) < items)
            ASSERT_TRUE(d.place(DecorationKind::tree, 0, std::nullopt, scene.displays()));
        // Held slots come on top of the placed items, so the total in use is items plus reserved.
        ASSERT_TRUE(d.reserve(reserved));
    }

    SnowScene scene;
    MemoryDefaults defaults;
    bool running = true;
    // False makes play report failure without touching the scene, which keeps its state the same
    // between cases.
    bool accept = true;
    std::optional<Rect> underPointer = sideDisplay;
    std::optional<std::vector<WindowListEntry>> entries = std::vector<WindowListEntry>{};
    std::optional<std::vector<Ledge>> ledges = std::vector<Ledge>{};
    std::optional<LedgeID> vehicleLedge;
    std::vector<Sent> sent;
    int optIns = 0;
    std::optional<ChristmasServices> made;
};

TEST_F(ChristmasServicesTest, NotRunningOrChristmasOffRefusesEveryCommandAndSendsNothing) {
    running = false;
    EXPECT_EQ(services().performChristmas(ChristmasAction::stop()), ChristmasServices::resumeText);
    running = true;
    // Copied from the scene's current options so that the Christmas switch is the only difference.
    SnowOptions off = scene.options();
    off.christmas = false;
    scene.setOptions(off);
    EXPECT_EQ(services().performChristmas(ChristmasAction::santa()), ChristmasServices::resumeText);
    EXPECT_TRUE(sent.empty());
}

// Placed and held slots count together against 30: 29 + 1 and 30 + 0 leave no room, while 28 + 1
// leaves the one slot a reward needs.
TEST_F(ChristmasServicesTest, RewardsNeedOneFreeSlot) {
    struct Case {
        int items, reserved;
        bool refused;
    };
    for (const Case c : {Case{29, 1, true}, Case{28, 1, false}, Case{30, 0, true}}) {
        for (const ChristmasAction& action :
             {ChristmasAction::placeReward(), ChristmasAction::useReward(ChristmasReward::goldenStar)}) {
            scene.decorations().clear();
            // The previous round's held slots must go as well as its items, or they would add to
            // the new total and shift the limit being tested.
            scene.decorations().releaseReservation(scene.decorations().reservedSlots());
            fill(c.items, c.reserved);
            sent.clear();
            const auto text = services().performChristmas(action);
            // Only the lack of room is judged here. The scene may still turn the command down for
            // another reason, with another text, and it counts as sent all the same.
            EXPECT_EQ(text == ChristmasServices::rewardRoomText, c.refused) << c.items << "+" << c.reserved;
            EXPECT_EQ(sent.empty(), c.refused);
        }
    }
}

// The slots a delivery needs are those its display (the one under the pointer) still lacks.
TEST_F(ChristmasServicesTest, DeliveryNeedsASlotForEachMissingDecorationOfItsDisplay) {
    using K = DecorationKind;
    struct Case {
        std::vector<K> deliveredOnSide;
        std::optional<Rect> pointer;
        int items;
        bool refused;
    };
    // A delivery brings lights and a gift, so an empty display needs two slots: 28 + 2 just fits
    // into 30, while 29 + 2 does not. With the lights already there one slot is enough, so 29
    // passes and 30 fails; with both there, even 30 passes.
    const std::vector<Case> cases{
        {{}, sideDisplay, 28, false},
        {{}, sideDisplay, 29, true},
        {{K::lights}, sideDisplay, 29, false},
        {{K::lights}, sideDisplay, 30, true},
        {{K::lights, K::gift}, sideDisplay, 30, false},
        // Delivered on the side display, but the pointer is on none: display 0 lacks both.
        {{K::lights, K::gift}, std::nullopt, 29, true},
    };
    for (const Case& c : cases) {
        scene.decorations().clear();
        // One of the used slots is a held one, so each case also shows that reservations count: 28
        // used means 27 placed and 1 held.
        fill(c.items - 1, 1, c.deliveredOnSide);
        underPointer = c.pointer;
        sent.clear();
        // Keeps an allowed delivery from starting in the scene, where it would carry over into the
        // cases that follow.
        accept = false;
        const auto text = services().performChristmas(ChristmasAction::delivery());
        EXPECT_EQ(text == ChristmasServices::deliveryRoomText, c.refused)
            << c.deliveredOnSide.size() << " delivered, " << c.items << " used";
        // Gives back the slot held by fill() so that the next case starts with none.
        scene.decorations().releaseReservation(1);
    }
}

TEST_F(ChristmasServicesTest, AutomaticNeedsAUsableTargetUnlessTheVehicleWorksIt) {
    scene.setLedges({windowLedge(5, 40), windowLedge(6, 300)});
    // Both ledges must have a powder bed, so that the refusal of window 5 below comes from its
    // width of 40 and not from a missing bed.
    ASSERT_TRUE(scene.powder().contains(5) && scene.powder().contains(6));
    const auto plow = ChristmasAction::automatic(ChristmasTool::plow);
    EXPECT_EQ(services().performChristmas(plow), ChristmasServices::targetText);  // no target
    services().selectVehicleWindow(VehicleWindow{99, "Closed"});
    EXPECT_EQ(services().performChristmas(plow), ChristmasServices::targetText);  // no bed: window closed
    services().selectVehicleWindow(VehicleWindow{5, "Narrow"});
    EXPECT_EQ(services().performChristmas(plow), ChristmasServices::targetText);
    // With the vehicle already on ledge 5, the same narrow window is accepted.
    vehicleLedge = 5;
    // Choosing a window sends a stop of its own, which has to be cleared before the plow command
    // is counted.
    sent.clear();
    EXPECT_NE(services().performChristmas(plow), ChristmasServices::targetText);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].target, 5u);
    vehicleLedge.reset();
    services().selectVehicleWindow(VehicleWindow{6, "Wide"});
    EXPECT_NE(services().performChristmas(plow), ChristmasServices::targetText);
    // Vehicle commands without a target are the world's to judge.
    services().selectVehicleWindow(std::nullopt);
    for (const auto& a : {ChristmasAction::move(ChristmasTool::plow, 1), ChristmasAction::scoop(),
                          ChristmasAction::dump(), ChristmasAction::resetVehicle()}) {
        sent.clear();
        services().performChristmas(a);
        EXPECT_EQ(sent.size(), 1u);
    }
}

// A command that passes the checks but that the world drops is reported, not passed off as done.
TEST_F(ChristmasServicesTest, DroppedCommandsAreReportedInPlainWords) {
    // The scene really starts this delivery, and the next two lines depend on it: the same flight
    // blocks a second delivery and a flyby, each with its own wording.
    EXPECT_EQ(services().performChristmas(ChristmasAction::delivery()), std::nullopt);
    EXPECT_EQ(services().performChristmas(ChristmasAction::delivery()), "Santa is already on his way to this display.");
    EXPECT_EQ(services().performChristmas(ChristmasAction::santa()), "Santa is already flying.");
    EXPECT_EQ(services().performChristmas(ChristmasAction::placeReward()), "There is no reward to put away.");
    EXPECT_EQ(services().performChristmas(ChristmasAction::stop()), "No vehicle is working.");
}

// Santa on a flyby carries no present: a delivery asked for meanwhile, on his display or another,
// is not said to be on its way.
TEST_F(ChristmasServicesTest, DeliveryDuringAFlybyIsToldAsAFlight) {
    underPointer = mainDisplay;
    EXPECT_EQ(services().performChristmas(ChristmasAction::santa()), std::nullopt);
    for (const Rect& display : {sideDisplay, mainDisplay}) {
        underPointer = display;
        EXPECT_EQ(services().performChristmas(ChristmasAction::delivery()), "Santa is already flying.");
    }
}

// Follows the count of stops through the selections: none to none sends nothing, none to 5 sends
// one, 5 to 6 a second and 6 to none a third.
TEST_F(ChristmasServicesTest, ChoosingAnotherWindowStopsTheVehicleOnce) {
    auto stops = [&] {
        return std::ranges::count_if(sent, [](const Sent& s) { return s.action == ChristmasAction::stop(); });
    };
    services().selectVehicleWindow(std::nullopt);
    EXPECT_EQ(stops(), 0);
    services().selectVehicleWindow(VehicleWindow{5, "A"});
    EXPECT_EQ(stops(), 1);
    // The id alone decides whether the window has changed: the new name is stored, but no stop is
    // sent.
    services().selectVehicleWindow(VehicleWindow{5, "A renamed"});  // same id
    EXPECT_EQ(stops(), 1);
    EXPECT_EQ(services().selectedVehicleWindow()->name, "A renamed");
    services().selectVehicleWindow(VehicleWindow{6, "B"});
    EXPECT_EQ(stops(), 2);
    services().selectVehicleWindow(std::nullopt);
    EXPECT_EQ(stops(), 3);
    EXPECT_EQ(services().christmasTarget(), std::nullopt);
    EXPECT_EQ(sent.back().target, std::nullopt);
}

// Window 2 is left out for its width of 53, window 5 for its missing entry, and the Dock is not
// offered either. The screen bottom is listed under a fixed name although it is only 10 wide and
// has no entry.
TEST_F(ChristmasServicesTest, VehicleWindowsNamesAndSkips) {
    Ledge dock = windowLedge(Ledge::dockID, 400);
    dock.isDock = true;
    Ledge bottom = windowLedge(Ledge::screenBottomID(0), 10);
    bottom.isScreenBottom = true;
    ledges = std::vector<Ledge>{windowLedge(1, 300),
                                windowLedge(2, 53),
                                windowLedge(3, 300),
                                windowLedge(4, 300),
                                windowLedge(5, 300),
                                dock,
                                bottom};
    entries = std::vector<WindowListEntry>{
        entry(1, "Editor", "notes.txt"), entry(2, "Narrow", "x"), entry(3, "", "Untitled"),
        entry(4, "Term\x1b[31m", "a\tb\n"),
        // 5 has no entry: it is not listed.
    };
    // The order follows the ledges. An empty owner becomes "Window", and control characters are
    // dropped while the printable rest of an escape sequence, such as "[31m", stays.
    const std::vector<VehicleWindow> expected{{1, "Editor · notes.txt"},
                                              {3, "Window · Untitled"},
                                              {4, "Term[31m · ab"},
                                              {Ledge::screenBottomID(0), "Screen-bottom snow"}};
    EXPECT_EQ(services().vehicleWindows(), expected);

    // An unreadable window list, unlike an empty one, is an absent value; it too must give an
    // empty result.
    entries.reset();
    ledges.reset();
    EXPECT_TRUE(services().vehicleWindows().empty());
}

TEST_F(ChristmasServicesTest, TitlesAreCutCleanedAndKeptValid) {
    // Invalid bytes and the cut-off sequence at the end vanish without a replacement character.
    // The spaces around them stay, hence the two in the middle and the one at the end.
    EXPECT_EQ(ChristmasServices::cleanTitle("ok \xff\xfe bad \xe2\x82"), "ok  bad ");
    // The literal is split because a hex escape takes in every hex digit that follows, so the "b"
    // would become part of it.
    EXPECT_EQ(ChristmasServices::cleanTitle("a\xc2\x85"
                                            "b\u2028c"),
              "abc");  // NEL and line separator
    EXPECT_EQ(ChristmasServices::cleanTitle("Ünïcødé ❄"), "Ünïcødé ❄");
    const std::string longTitle(500, 'x');
    // The ellipsis is added after the limit, so a shortened title is one character longer than
    // titleLimit.
    EXPECT_EQ(ChristmasServices::cleanTitle(longTitle), std::string(ChristmasServices::titleLimit, 'x') + "…");
}

TEST_F(ChristmasServicesTest, CaptureChoosesTheSnowiestListedWindowUnlessAVehicleWorks) {
    // The scene's ledges provide the powder that is compared, while the ledges field provides the
    // windows on offer, so both are set to the same pair.
    scene.setLedges({windowLedge(1, 300), windowLedge(2, 300)});
    ledges = std::vector<Ledge>{windowLedge(1, 300), windowLedge(2, 300)};
    entries = std::vector<WindowListEntry>{entry(1, "A"), entry(2, "B")};

    services().captureChristmasTarget();
    EXPECT_EQ(services().christmasTarget(), 1u);  // nothing snowy: the first

    // Fills the existing columns without changing their number, which makes window 2 the snowier
    // one.
    scene.editPowder().at(2).levels.assign(scene.powder().at(2).levels.size(), 0.7);
    // Window 2 would win now, so staying on 1 shows that a working vehicle holds the selection.
    vehicleLedge = 1;
    services().captureChristmasTarget();
    EXPECT_EQ(services().christmasTarget(), 1u);  // a vehicle works: nothing changes

    vehicleLedge.reset();
    services().captureChristmasTarget();
    EXPECT_EQ(services().christmasTarget(), 2u);

    // With no windows to offer, capturing clears the earlier selection instead of keeping it.
    ledges = std::vector<Ledge>{};
    services().captureChristmasTarget();
    EXPECT_EQ(services().selectedVehicleWindow(), std::nullopt);
}

TEST_F(ChristmasServicesTest, DockDetectionIsStoredAndTurnedOn) {
    services().requestDockDetection();
    EXPECT_EQ(defaults.boolValue(ChristmasServices::kDockOptInKey), true);
    EXPECT_EQ(optIns, 1);
}

// The stage wires its run state, its pointer and its window tracking into the services.
TEST(DesktopOverlayChristmasServices, PausedStageRefusesAndDockDetectionReachesTheTracking) {
    auto desktop = std::make_shared<testing::FakeDesktop>();
    desktop->layout = testing::FakeDesktop::screens({mainDisplay});
    MemoryDefaults defaults;
    DesktopOverlay overlay(std::make_unique<testing::FakeOverlayPlatform>(desktop), defaults);
    SnowOptions options;
    options.christmas = true;
    // The second argument is the pause: true here and false in the later update, with everything
    // else equal.
    overlay.update(true, true, false, options);
    EXPECT_EQ(overlay.christmas().performChristmas(ChristmasAction::santa()), ChristmasServices::resumeText);
    // Checks the scene as well as the text, since a refused command must not have started a
    // flight.
    EXPECT_FALSE(overlay.scene().christmas().flight());
    overlay.update(true, false, false, options);
    EXPECT_EQ(overlay.christmas().performChristmas(ChristmasAction::santa()), std::nullopt);
    EXPECT_TRUE(overlay.scene().christmas().flight());

    EXPECT_FALSE(overlay.dockOptIn());
    overlay.christmas().requestDockDetection();
    EXPECT_TRUE(overlay.dockOptIn());
    // Read under the overlay's own key, to show that a choice made through the services is stored
    // where the overlay names it.
    EXPECT_EQ(defaults.boolValue(DesktopOverlay::kDockOptInKey), true);
    // The fake desktop has no synchronous window list: nothing to offer.
    EXPECT_TRUE(overlay.christmas().vehicleWindows().empty());
}

}  // namespace
}  // namespace quill
