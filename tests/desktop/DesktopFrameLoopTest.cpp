#include <gtest/gtest.h>

#include <functional>

#include "christmas/ChristmasAction.h"
#include "desktop/DesktopOverlay.h"
#include "desktop/FakeOverlayPlatform.h"
#include "desktop/FramePacing.h"
#include "snow/SnowScene.h"

namespace quill {
namespace {

using testing::FakeDesktop;
using testing::FakeOverlayPlatform;

WindowListEntry window(std::uint32_t number, Rect bounds, int layer = WindowListEntry::normalLayer) {
    WindowListEntry e;
    e.number = number;
    e.bounds = bounds;
    e.layer = layer;
    e.ownerPid = 4242;
    return e;
}

// The frame loop over a fake desktop: one 1280 x 800 screen, reads answered by hand.
class DesktopFrameLoopTest : public ::testing::Test {
protected:
    DesktopFrameLoopTest() : desktop(std::make_shared<FakeDesktop>()) {
        desktop->layout = FakeDesktop::screens({Rect(0, 0, 1280, 800)});
        options.accumulation = true;
    }

    void make() {
        overlay = std::make_unique<DesktopOverlay>(std::make_unique<FakeOverlayPlatform>(desktop), defaults);
    }
    void run() {
        if (!overlay) make();
        overlay->update(true, false, false, options);
    }
    void frame(double dt) {
        desktop->clock += dt;
        overlay->tick(desktop->clock);
    }
    std::size_t onScreenReads() const {
        std::size_t n = 0;
        for (const auto& r : desktop->pendingReads) n += r.allWindows ? 0 : 1;
        return n;
    }
    bool answer(std::vector<WindowListEntry> entries) {
        return desktop->answer(false, std::move(entries), desktop->clock);
    }
    std::vector<LedgeID> ledgeIDs() const {
        std::vector<LedgeID> ids;
        for (const auto& l : overlay->scene().ledges()) ids.push_back(l.id);
        return ids;
    }

    MemoryDefaults defaults;
    std::shared_ptr<FakeDesktop> desktop;
    std::unique_ptr<DesktopOverlay> overlay;
    SnowOptions options;
};

TEST_F(DesktopFrameLoopTest, SamplesBecomeLedgesOnTheNextFrameOnce) {
    run();
    EXPECT_EQ(overlay->displays(), (std::vector<Rect>{Rect(0, 0, 1280, 800)}));
    frame(0.016);  // due at once
    ASSERT_EQ(onScreenReads(), 1u);
    ASSERT_TRUE(answer({window(7, Rect(100, 200, 400, 300)), window(8, Rect(300, 400, 100, 60))}));
    EXPECT_TRUE(overlay->scene().ledges().empty());  // the button is up: the frame applies it
    frame(0.016);
    EXPECT_EQ(ledgeIDs(), (std::vector<LedgeID>{7}));  // the small window carries no snow
    EXPECT_EQ(overlay->sampleState().previousGeometry, desktop->clock - 0.016);

    // Not due again until 0.11 s after the request.
    frame(0.0625);
    EXPECT_EQ(onScreenReads(), 0u);
    frame(0.0625);
    EXPECT_EQ(onScreenReads(), 1u);
}

TEST_F(DesktopFrameLoopTest, ASampleIsShownAtOnceOnlyAfterAPressWasSeen) {
    run();
    frame(0.016);
    ASSERT_TRUE(answer({window(7, Rect(100, 200, 400, 300))}));
    frame(0.125);
    ASSERT_EQ(onScreenReads(), 1u);
    // Down, but neither a frame nor the button watch saw it: the next frame takes the sample.
    desktop->leftButtonDown = true;
    const int drawn = desktop->displaysNow;
    ASSERT_TRUE(answer({window(7, Rect(110, 200, 400, 300))}));
    EXPECT_EQ(desktop->displaysNow, drawn);
    EXPECT_EQ(overlay->scene().ledges().at(0).frame, Rect(100, 200, 400, 300));

    desktop->leftButtonDown = false;
    frame(0.125);
    ASSERT_EQ(onScreenReads(), 1u);
    // The watch told of the press: shown at once.
    desktop->leftButtonDown = true;
    ASSERT_TRUE(desktop->buttonHandler);
    desktop->buttonHandler({GlobalButtonEvent::Kind::press, Point{300, 210}});
    ASSERT_TRUE(answer({window(7, Rect(120, 200, 400, 300))}));
    EXPECT_EQ(overlay->scene().ledges().at(0).frame, Rect(120, 200, 400, 300));
    EXPECT_EQ(desktop->displaysNow, drawn + 1);
}

TEST_F(DesktopFrameLoopTest, WithoutAccumulationOrChristmasNothingIsRead) {
    options.accumulation = false;
    run();
    for (int i = 0; i < 20; ++i) frame(0.05);
    EXPECT_TRUE(desktop->pendingReads.empty());

    // Christmas mode alone reads for the stage every 0.2 s and builds no ledges.
    options.christmas = true;
    overlay->update(true, false, false, options);
    frame(0.05);
    ASSERT_EQ(onScreenReads(), 1u);
    answer({window(7, Rect(100, 200, 400, 300))});
    frame(0.125);
    EXPECT_TRUE(overlay->scene().ledges().empty());
    EXPECT_EQ(onScreenReads(), 0u);
    frame(0.125);
    EXPECT_EQ(onScreenReads(), 1u);
}

TEST_F(DesktopFrameLoopTest, HeldButtonReadsEveryFrameAtTheHeldRate) {
    desktop->layout.screens[0].reportedRate = 144;
    desktop->layout.screens[0].refreshRate = 144;
    run();
    frame(0.016);
    answer({window(7, Rect(100, 200, 400, 300))});
    frame(0.016);
    EXPECT_EQ(desktop->linkRate, FramePacing::minimumFrameRate);

    desktop->leftButtonDown = true;
    frame(0.008);
    EXPECT_EQ(desktop->linkRate, 120);
    EXPECT_EQ(onScreenReads(), 1u);
    frame(0.008);  // in flight: noted as a follow-up
    EXPECT_TRUE(overlay->windowReader().hasFollowup());

    // A sample arriving while the button is held is applied and drawn at once.
    const int drawn = desktop->displaysNow;
    answer({window(7, Rect(110, 200, 400, 300))});
    EXPECT_EQ(overlay->scene().ledges().at(0).frame, Rect(110, 200, 400, 300));
    EXPECT_EQ(desktop->displaysNow, drawn + 1);

    desktop->leftButtonDown = false;
    frame(0.008);
    EXPECT_EQ(desktop->linkRate, FramePacing::minimumFrameRate);
}

TEST_F(DesktopFrameLoopTest, AHeldButtonTellsTheChristmasVehicleItsWindowMayMove) {
    options.christmas = true;
    run();
    frame(0.016);
    EXPECT_FALSE(overlay->scene().christmasWindowDrag());
    desktop->leftButtonDown = true;
    frame(0.016);
    EXPECT_TRUE(overlay->scene().christmasWindowDrag());
    desktop->leftButtonDown = false;
    frame(0.016);
    EXPECT_FALSE(overlay->scene().christmasWindowDrag());

    // A stop in mid-press leaves no drag behind for the next start.
    desktop->leftButtonDown = true;
    frame(0.016);
    overlay->stop();
    EXPECT_FALSE(overlay->scene().christmasWindowDrag());
}

TEST_F(DesktopFrameLoopTest, AStillSceneSlowsTheFramesUntilAPressOrAnOptionChange) {
    // No snow falls and none collects: nothing moves by itself.
    options.fallingSnow = false;
    options.accumulation = false;
    run();
    frame(0.016);
    EXPECT_EQ(desktop->linkRate, FramePacing::idleFrameRate);

    ASSERT_TRUE(desktop->buttonHandler);
    desktop->buttonHandler({GlobalButtonEvent::Kind::press, Point{300, 300}});
    EXPECT_EQ(desktop->linkRate, 60);  // before the next frame
    desktop->buttonHandler({GlobalButtonEvent::Kind::release, Point{300, 300}});
    frame(0.1);
    EXPECT_EQ(desktop->linkRate, FramePacing::idleFrameRate);

    // Falling snow is turned on: full speed at once, then the drifting rate while flakes fall.
    options.fallingSnow = true;
    overlay->update(true, false, false, options);
    EXPECT_EQ(desktop->linkRate, 60);
    for (int i = 0; i < 30; ++i) frame(0.033);
    EXPECT_EQ(desktop->linkRate, FramePacing::minimumFrameRate);
    // A stall at the drifting rate is not made up.
    const double sceneTime = overlay->scene().time();
    frame(0.5);
    EXPECT_NEAR(overlay->scene().time() - sceneTime, SnowScene::Step::longestFrame, 1e-9);
}

// A still desktop's slow frames leave the pointer alone until the button watch tells of a press;
// without the watch, or with several displays to choose Santa's from, every frame reads it.
TEST_F(DesktopFrameLoopTest, SlowFramesReadThePointerOnlyWhenItCanMatter) {
    struct Case {
        const char* name;
        std::vector<Rect> screens;
        bool watch;
        bool readsWhileStill;
    };
    const Case cases[] = {
        {"one display", {Rect(0, 0, 1280, 800)}, true, false},
        {"two displays", {Rect(0, 0, 1280, 800), Rect(1280, 0, 1280, 800)}, true, true},
        {"no button watch", {Rect(0, 0, 1280, 800)}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        desktop = std::make_shared<FakeDesktop>();
        desktop->layout = FakeDesktop::screens(c.screens);
        desktop->buttonWatchWorks = c.watch;
        overlay.reset();
        options.fallingSnow = false;
        options.accumulation = false;
        run();
        frame(0.016);
        ASSERT_EQ(desktop->linkRate, FramePacing::idleFrameRate);
        int reads = desktop->pointerReads;
        frame(1);
        frame(1);
        EXPECT_EQ(desktop->pointerReads > reads, c.readsWhileStill);
        if (!c.watch) continue;

        // A press is read on the next frames, until the button is seen up again.
        desktop->leftButtonDown = true;
        desktop->buttonHandler({GlobalButtonEvent::Kind::press, Point{300, 300}});
        reads = desktop->pointerReads;
        frame(0.016);
        EXPECT_GT(desktop->pointerReads, reads);
        EXPECT_EQ(desktop->linkRate, heldFrameRate(desktop->layout.screens.front()));
        desktop->leftButtonDown = false;
        desktop->buttonHandler({GlobalButtonEvent::Kind::release, Point{300, 300}});
        frame(0.016);
        ASSERT_EQ(desktop->linkRate, FramePacing::idleFrameRate);
        reads = desktop->pointerReads;
        frame(1);
        EXPECT_EQ(desktop->pointerReads > reads, c.readsWhileStill);
    }
}

// The rate each kind of frame asks for, and a press that raises it before the next frame.
TEST_F(DesktopFrameLoopTest, FrameRateFollowsWhatMoves) {
    struct Case {
        const char* name;
        bool fallingSnow;
        bool held;
        bool play;
        bool fadingIn;
        bool fadingOut;
        double rate;
    };
    const Case cases[] = {
        {"only drifting snow", true, false, false, false, false, 30},
        {"button held", true, true, false, false, false, 120},
        {"Snow Play", true, false, true, false, false, 60},
        {"fading in", true, false, false, true, false, 60},
        {"fading out", true, false, false, false, true, 60},
        // Beds kept, flakes not drawn: nothing on screen moves.
        {"still", false, false, false, false, false, FramePacing::idleFrameRate},
    };
    for (const Case& c : cases) {
        desktop = std::make_shared<FakeDesktop>();
        desktop->layout = FakeDesktop::screens({Rect(0, 0, 1280, 800)});
        desktop->layout.screens[0].reportedRate = 144;
        desktop->layout.screens[0].refreshRate = 144;
        overlay.reset();
        options = SnowOptions();
        options.accumulation = true;
        options.fallingSnow = c.fallingSnow;
        make();
        overlay->update(true, false, c.play, options);
        for (int i = 0; i < 40; ++i) frame(0.033);  // the scene settled
        if (c.fadingOut || c.fadingIn) overlay->update(true, true, c.play, options);
        if (c.fadingIn) {
            // Resumed part way through the fade-out: it fades back in.
            frame(0.1);
            overlay->update(true, false, c.play, options);
        }
        desktop->leftButtonDown = c.held;
        frame(0.016);
        if (c.fadingIn) {
            ASSERT_LT(overlay->opacity(), 1) << c.name;
        }
        EXPECT_EQ(desktop->linkRate, c.rate) << c.name;
    }

    // Drifting at 30, a watched press goes to the held rate before the next frame.
    desktop = std::make_shared<FakeDesktop>();
    desktop->layout = FakeDesktop::screens({Rect(0, 0, 1280, 800)});
    desktop->layout.screens[0].reportedRate = 144;
    desktop->layout.screens[0].refreshRate = 144;
    overlay.reset();
    options = SnowOptions();
    options.accumulation = true;
    run();
    for (int i = 0; i < 10; ++i) frame(0.033);
    ASSERT_EQ(desktop->linkRate, 30);
    ASSERT_TRUE(desktop->buttonHandler);
    desktop->buttonHandler({GlobalButtonEvent::Kind::press, Point{300, 300}});
    EXPECT_EQ(desktop->linkRate, 120);
}

// A settled scene with one snowy window, Christmas mode as given.
std::unique_ptr<SnowScene> settledScene(bool christmas) {
    auto s = std::make_unique<SnowScene>(5);
    SnowOptions o;
    o.accumulation = true;
    o.fallingSnow = false;
    o.wind = 0.7;
    o.christmas = christmas;
    s->setOptions(o);
    s->setDisplays({Rect(0, 0, 1280, 800)});
    Ledge ledge;
    ledge.id = 1;
    ledge.frame = Rect(200, 300, 600, 300);
    ledge.visible = {{210, 790}};
    s->setLedges({ledge});
    for (int i = 0; i < 120; ++i) s->advance(1.0 / 30);
    return s;
}

// Clumps, slides and gusts of heavy snow run at the drifting rate; play, drags and fades above ask
// for every frame.
TEST(FramePacingMotion, PowderOnTheMoveDrifts) {
    auto gusty = settledScene(false);
    ASSERT_EQ(FramePacing::motionOf(*gusty), FramePacing::Motion::still);
    gusty->replayGust(1);
    ASSERT_TRUE(gusty->powderGust());
    bool spilled = false;
    for (int i = 0; i < 60 && (gusty->powderGust() || !gusty->powderSpills().empty()); ++i) {
        spilled = spilled || !gusty->powderSpills().empty();
        EXPECT_EQ(FramePacing::motionOf(*gusty), FramePacing::Motion::drifting) << i;
        gusty->advance(1.0 / 30);
    }
    EXPECT_TRUE(spilled);

    auto sliding = settledScene(false);
    sliding->replayPowderSlide(1);
    for (int i = 0; i < 30 * 10 && !sliding->powderSlide(); ++i) sliding->advance(1.0 / 30);
    ASSERT_TRUE(sliding->powderSlide());
    EXPECT_EQ(FramePacing::motionOf(*sliding), FramePacing::Motion::drifting);
}

// Christmas mode moves nothing by itself: Santa and a delivery on its way ask for every frame, a
// working vehicle and decorations that sway or twinkle for the drifting rate.
TEST(FramePacingMotion, ChristmasAsksForWhatMoves) {
    using Motion = FramePacing::Motion;
    const auto place = [](SnowScene& s, DecorationKind kind, bool twinkles) {
        const auto id = s.decorations().place(kind, 0, Point{600, 700}, s.displays());
        ASSERT_TRUE(id);
        s.decorations().update(*id, [&](DecorationItem& item) { item.twinkles = twinkles; });
    };
    struct Case {
        const char* name;
        std::function<void(SnowScene&)> setUp;
        Motion motion;
    };
    const Case cases[] = {
        {"nothing shown", [](SnowScene&) {}, Motion::still},
        {"a string that does not twinkle", [&](SnowScene& s) { place(s, DecorationKind::lights, false); },
         Motion::still},
        {"a twinkling string", [&](SnowScene& s) { place(s, DecorationKind::lights, true); }, Motion::decorative},
        {"a tree in the wind", [&](SnowScene& s) { place(s, DecorationKind::tree, false); }, Motion::decorative},
        {"a candle", [&](SnowScene& s) { place(s, DecorationKind::candle, false); }, Motion::decorative},
        {"a tree under Reduce Motion",
         [&](SnowScene& s) {
             place(s, DecorationKind::tree, false);
             s.setAllowsDecorativeMotion(false);
         },
         Motion::still},
        {"Santa's flight",
         [](SnowScene& s) { ASSERT_TRUE(s.playChristmas(ChristmasAction::santa(), std::nullopt, s.displays()[0])); },
         Motion::lively},
        {"a delivery",
         [](SnowScene& s) {
             ASSERT_TRUE(s.playChristmas(ChristmasAction::delivery(), std::nullopt, s.displays()[0]));
             ASSERT_FALSE(s.christmas().deliveries().empty());
         },
         Motion::lively},
        {"the plow at work",
         [](SnowScene& s) {
             for (double& level : s.editPowder().at(1).levels) level = 6;
             ASSERT_TRUE(s.playChristmas(ChristmasAction::automatic(ChristmasTool::plow), 1, std::nullopt));
             ASSERT_TRUE(s.christmas().vehicle());
         },
         Motion::drifting},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto scene = settledScene(true);
        scene->setAllowsDecorativeMotion(true);
        c.setUp(*scene);
        if (::testing::Test::HasFatalFailure()) return;
        EXPECT_EQ(FramePacing::motionOf(*scene), c.motion);
        // The same scene without Christmas mode shows none of it.
        SnowOptions off = scene->options();
        off.christmas = false;
        scene->setOptions(off);
        EXPECT_EQ(FramePacing::motionOf(*scene), Motion::still);
    }

    // A delivery that has come to rest moves nothing.
    auto settled = settledScene(true);
    settled->setAllowsDecorativeMotion(false);
    ASSERT_TRUE(settled->playChristmas(ChristmasAction::delivery(), std::nullopt, settled->displays()[0]));
    for (int i = 0; i < 30 * 30 && FramePacing::motionOf(*settled) == Motion::lively; ++i) settled->advance(1.0 / 30);
    ASSERT_FALSE(settled->christmas().deliveries().empty());
    EXPECT_EQ(FramePacing::motionOf(*settled), Motion::still);

    // Falling snow drifts, twinkling string or not.
    auto snowing = settledScene(true);
    snowing->setAllowsDecorativeMotion(true);
    place(*snowing, DecorationKind::lights, true);
    SnowOptions o = snowing->options();
    o.fallingSnow = true;
    o.intensity = 0.5;
    snowing->setOptions(o);
    snowing->advance(1.0 / 30);
    ASSERT_FALSE(snowing->flakes().empty());
    EXPECT_EQ(FramePacing::motionOf(*snowing), Motion::drifting);
}

TEST_F(DesktopFrameLoopTest, DecorationsMovingAloneAskForTheDecorativeRate) {
    options.fallingSnow = false;
    options.accumulation = false;
    options.christmas = true;
    run();
    frame(0.016);
    ASSERT_EQ(desktop->linkRate, FramePacing::idleFrameRate);
    DecorationScene& decorations = overlay->scene().decorations();
    const auto id = decorations.place(DecorationKind::lights, 0, Point{600, 300}, overlay->scene().displays());
    ASSERT_TRUE(id);
    decorations.update(*id, [](DecorationItem& item) { item.twinkles = true; });
    frame(1);
    frame(0.066);
    EXPECT_EQ(desktop->linkRate, FramePacing::decorativeFrameRate);
    // Snow falling again asks for the drifting rate.
    options.fallingSnow = true;
    overlay->update(true, false, false, options);
    for (int i = 0; i < 30; ++i) frame(0.033);
    EXPECT_EQ(desktop->linkRate, FramePacing::minimumFrameRate);
}

// At the idle rate a decoration placed, changed or handed to its panel is drawn on the next frame.
TEST_F(DesktopFrameLoopTest, AStillChristmasDesktopIsDrawnWhenItsDecorationsChange) {
    options.fallingSnow = false;
    options.intensity = 0;
    options.christmas = true;
    desktop->reduceMotion = true;
    run();
    frame(0.0625);
    ASSERT_TRUE(answer({window(7, Rect(100, 200, 400, 300))}));
    frame(0.0625);
    // Full beds stay put.
    std::vector<double>& levels = overlay->scene().editPowder().at(7).levels;
    for (std::size_t i = 0; i < levels.size(); ++i) levels[i] = Powder::capacity(static_cast<int>(i));
    for (int i = 0; i < 20; ++i) frame(0.0625);
    ASSERT_EQ(desktop->linkRate, FramePacing::idleFrameRate);
    const auto drawnNext = [&] {
        const int before = desktop->needsDisplay;
        frame(1);
        return desktop->needsDisplay - before;
    };
    frame(1);
    ASSERT_EQ(drawnNext(), 0);
    DecorationScene& decorations = overlay->scene().decorations();
    const auto id = decorations.place(DecorationKind::gift, 0, Point{300, 200}, overlay->scene().displays(), 7,
                                      Rect(100, 200, 400, 300));
    ASSERT_TRUE(id);
    EXPECT_EQ(drawnNext(), 1);
    EXPECT_EQ(drawnNext(), 0);
    decorations.update(*id, [](DecorationItem& item) { item.scale = 1.5; });
    EXPECT_EQ(drawnNext(), 1);
    // Edit mode: its panel takes over drawing it, a frame after the selection shows.
    decorations.setMouseInteraction(true);
    EXPECT_EQ(drawnNext(), 1);
    EXPECT_EQ(drawnNext(), 1);
    ASSERT_TRUE(decorations.inputRenderedIDs.contains(*id));
    EXPECT_EQ(drawnNext(), 0);
    EXPECT_EQ(desktop->linkRate, FramePacing::idleFrameRate);
}

TEST_F(DesktopFrameLoopTest, AWatchedPressOnATopEdgeMovesTheWindowsSnowWithThePointer) {
    run();
    EXPECT_EQ(desktop->buttonWatchesAlive, 1);
    frame(0.016);
    answer({window(7, Rect(100, 200, 400, 300))});
    frame(0.016);

    // Press on the title bar, 10 pt below the top edge.
    desktop->pointer = {300, 210};
    desktop->buttonHandler({GlobalButtonEvent::Kind::press, {300, 210}});
    ASSERT_TRUE(overlay->dragPresentation().anchor);
    desktop->leftButtonDown = true;
    frame(0.008);
    EXPECT_TRUE(overlay->scene().windowDragOffsets().empty());  // not confirmed yet

    // The read asked for at the press still sees the window in place; the follow-up read, asked
    // for with the pointer moved, sees window and pointer moved together.
    desktop->pointer = {320, 220};
    frame(0.008);
    answer({window(7, Rect(100, 200, 400, 300))});
    EXPECT_FALSE(overlay->dragPresentation().anchor->confirmed);
    answer({window(7, Rect(120, 210, 400, 300))});
    ASSERT_TRUE(overlay->dragPresentation().anchor->confirmed);
    // Between samples the pointer runs ahead: the snow follows it.
    desktop->pointer = {330, 225};
    frame(0.008);
    EXPECT_EQ(overlay->scene().windowDragOffsets(), (std::map<LedgeID, Point>{{7, Point{10, 5}}}));

    // Released: the offset follows the release point until the next sample.
    desktop->buttonHandler({GlobalButtonEvent::Kind::release, {332, 226}});
    desktop->leftButtonDown = false;
    desktop->pointer = {500, 500};
    frame(0.008);
    EXPECT_EQ(overlay->scene().windowDragOffsets(), (std::map<LedgeID, Point>{{7, Point{12, 6}}}));

    overlay->stop();
    EXPECT_EQ(desktop->buttonWatchesAlive, 0);
    EXPECT_FALSE(overlay->dragPresentation().anchor);
    EXPECT_TRUE(overlay->scene().windowDragOffsets().empty());
    EXPECT_FALSE(overlay->windowReader().isActive());
    EXPECT_FALSE(overlay->hiddenWindowReader().isActive());
}

// What a window drag hands to a render-timing recorder: each applied read's time on the worker,
// the press the watch anchored, the latest sample's age in every held frame and when a sample
// arrives while held, the frames that carry drag offsets, and the held frames' work.
TEST_F(DesktopFrameLoopTest, AWindowDragReportsItsStages) {
    using Stages = std::vector<std::pair<std::string, double>>;
    run();
    frame(0.0625);
    desktop->answer(false, {{window(7, Rect(100, 200, 400, 300))}}, desktop->clock, 2.5);
    frame(0.0625);
    EXPECT_EQ(desktop->stages, (Stages{{"window-read-worker", 2.5}}));
    desktop->stages.clear();

    desktop->pointer = {300, 210};
    desktop->buttonHandler({GlobalButtonEvent::Kind::press, {300, 210}});
    desktop->leftButtonDown = true;
    frame(0.0625);
    desktop->pointer = {320, 220};
    frame(0.0625);
    // Read while held, 0.015625 s before it arrives: shown at once.
    desktop->answer(false, {{window(7, Rect(100, 200, 400, 300))}}, desktop->clock - 0.015625, 1.5);
    desktop->answer(false, {{window(7, Rect(120, 210, 400, 300))}}, desktop->clock, 1.25);
    ASSERT_TRUE(overlay->dragPresentation().anchor->confirmed);
    frame(0.0625);
    EXPECT_EQ(desktop->stages, (Stages{
                                   {"external-press-anchor", 0},
                                   // the sample applied before the press, 0.125 s old
                                   {"geometry-age-pointer-held", 125},
                                   {"pointer-held-update", 0},
                                   {"geometry-age-pointer-held", 187.5},
                                   {"pointer-held-update", 0},
                                   {"geometry-publish-sample-age", 15.625},
                                   {"window-read-worker", 1.5},
                                   {"geometry-publish-sample-age", 0},
                                   {"window-read-worker", 1.25},
                                   {"geometry-age-pointer-held", 62.5},
                                   {"drag-tether-active-update", 0},
                                   {"pointer-held-update", 0},
                               }));

    // Released, and the next read shows the window where it was left: nothing more but reads.
    desktop->leftButtonDown = false;
    frame(0.0625);
    while (desktop->answer(false, {{window(7, Rect(120, 210, 400, 300))}}, desktop->clock)) {
    }
    frame(0.0625);
    EXPECT_TRUE(overlay->scene().windowDragOffsets().empty());
    desktop->stages.clear();
    for (int i = 0; i < 4; ++i) frame(0.0625);
    for (const auto& [name, value] : desktop->stages) EXPECT_EQ(name, "window-read-worker");
}

TEST_F(DesktopFrameLoopTest, ABottomPanelIsTheDockWithChristmasAndDockSnow) {
    options.christmas = true;
    options.dockSnow = true;
    std::vector<bool> told;
    make();
    overlay->dockVisibilityChanged = [&](bool v) { told.push_back(v); };
    run();
    frame(0.016);
    answer({window(7, Rect(100, 200, 400, 300)), window(9, Rect(0, 770, 1280, 30), WindowListEntry::dockLayer)});
    frame(0.016);
    EXPECT_EQ(ledgeIDs(), (std::vector<LedgeID>{7, Ledge::dockID}));
    EXPECT_EQ(told, (std::vector<bool>{true}));

    options.christmas = false;
    overlay->update(true, false, false, options);
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
}

TEST_F(DesktopFrameLoopTest, OptedInReservedStripStandsInForAWindowlessDock) {
    desktop->layout = makeScreenLayout({RawScreen{"a", Rect(0, 0, 1280, 800), Rect(0, 0, 1280, 760), 60}}, 0);
    options.christmas = true;
    options.dockSnow = true;
    for (bool optIn : {false, true}) {
        SCOPED_TRACE(optIn);
        defaults.setBool(DesktopOverlay::kDockOptInKey, optIn);
        overlay.reset();
        run();
        EXPECT_EQ(overlay->dockOptIn(), optIn);
        frame(0.016);
        answer({});
        frame(0.016);
        EXPECT_EQ(overlay->dockVisible(), optIn);
    }
    EXPECT_EQ(overlay->scene().ledges().back().frame, Rect(0, 760, 1280, 40));
}

TEST_F(DesktopFrameLoopTest, AnEmptySceneIsDrawnOnceNotEveryFrame) {
    options.accumulation = false;
    options.fallingSnow = false;
    options.christmas = true;
    run();
    frame(0.016);
    const int drawn = desktop->needsDisplay;
    EXPECT_EQ(drawn, 1);
    frame(0.016);
    frame(0.016);
    EXPECT_EQ(desktop->needsDisplay, drawn);

    // Falling snow fills it: every frame draws.
    options.fallingSnow = true;
    overlay->update(true, false, false, options);
    frame(0.016);
    frame(0.016);
    EXPECT_EQ(desktop->needsDisplay, drawn + 2);
}

// Beds kept, falling snow off: a bed's slow settling is drawn once it shows, a creep too small for
// that after a while; a moved window, an option change or a press show at once.
TEST_F(DesktopFrameLoopTest, AStillSceneIsDrawnWhenItsBedsVisiblyMoveOrSomethingElseChanges) {
    options.fallingSnow = false;
    // Nothing lands: full beds stay put unless the test moves them.
    options.intensity = 0;
    // No gusts or slides, whose random times would make parts of the scene move.
    desktop->reduceMotion = true;
    run();
    frame(0.0625);
    ASSERT_TRUE(answer({window(7, Rect(100, 200, 400, 300))}));
    frame(0.0625);
    ASSERT_EQ(overlay->scene().powder().count(7), 1u);
    std::vector<double>& levels = overlay->scene().editPowder().at(7).levels;
    for (std::size_t i = 0; i < levels.size(); ++i) levels[i] = Powder::capacity(static_cast<int>(i));
    for (int i = 0; i < 20; ++i) frame(0.0625);
    ASSERT_EQ(desktop->linkRate, FramePacing::idleFrameRate);

    const auto drawnOver = [&](double seconds) {
        const int before = desktop->needsDisplay;
        for (double t = 0; t < seconds; t += 0.125) frame(0.125);
        return desktop->needsDisplay - before;
    };
    // A cell at the bed's end creeps by about a tenth of a point a second: nothing shows for a while.
    EXPECT_EQ(drawnOver(3), 0);
    // A cell grows by less than shows, then by more.
    levels[10] += FramePacing::visibleSettling * 0.5;
    EXPECT_EQ(drawnOver(0.5), 0);
    levels[10] += FramePacing::visibleSettling;
    EXPECT_EQ(drawnOver(0.125), 1);
    // However small the creep, it is drawn within the longest wait.
    EXPECT_GE(drawnOver(FramePacing::stillRedrawInterval + 0.25), 1);
    // A frame at the idle rate spans more than the scene's longest step: the scene keeps time.
    const double sceneTime = overlay->scene().time();
    frame(1 / FramePacing::idleFrameRate);
    EXPECT_NEAR(overlay->scene().time() - sceneTime, 1 / FramePacing::idleFrameRate, 1e-9);

    // The window moves: its snow follows on the frame that takes the read.
    frame(0.125);
    ASSERT_EQ(onScreenReads(), 1u);
    ASSERT_TRUE(answer({window(7, Rect(104, 202, 400, 300))}));  // too slow to shed
    int before = desktop->needsDisplay;
    frame(0.125);
    EXPECT_EQ(desktop->needsDisplay, before + 1);

    // A press raises the rate before the next frame, which draws.
    for (int i = 0; i < 20; ++i) frame(0.125);
    ASSERT_EQ(desktop->linkRate, FramePacing::idleFrameRate);
    desktop->buttonHandler({GlobalButtonEvent::Kind::press, Point{600, 600}});
    before = desktop->needsDisplay;
    frame(0.008);
    EXPECT_EQ(desktop->needsDisplay, before + 1);
    desktop->buttonHandler({GlobalButtonEvent::Kind::release, Point{600, 600}});
    for (int i = 0; i < 20; ++i) frame(0.125);
    ASSERT_EQ(desktop->linkRate, FramePacing::idleFrameRate);

    // Screen-bottom snow is switched on: drawn at once.
    options.bottomSnow = true;
    overlay->update(true, false, false, options);
    before = desktop->needsDisplay;
    frame(0.125);
    EXPECT_EQ(desktop->needsDisplay, before + 1);
}

// Only desktop decorations moving: they have windows of their own, so the snow windows are drawn
// as for a still scene; once a decoration rides a window, on every frame.
TEST_F(DesktopFrameLoopTest, MovingDesktopDecorationsLeaveTheSnowWindowsStill) {
    // Empty beds, from which no powder slides.
    options.fallingSnow = false;
    options.intensity = 0;
    options.wind = 0;
    options.christmas = true;
    run();
    frame(0.0625);
    ASSERT_TRUE(answer({window(7, Rect(100, 200, 400, 300))}));
    frame(0.0625);
    DecorationScene& decorations = overlay->scene().decorations();
    const auto lights = decorations.place(DecorationKind::lights, 0, Point{600, 600}, overlay->scene().displays());
    ASSERT_TRUE(lights);
    decorations.update(*lights, [](DecorationItem& item) { item.twinkles = true; });
    for (int i = 0; i < 20; ++i) frame(0.1);
    ASSERT_EQ(desktop->linkRate, FramePacing::decorativeFrameRate);

    const auto drawnOver = [&](double seconds) {
        const int before = desktop->needsDisplay;
        for (double t = 0; t < seconds; t += 0.1) {
            frame(0.1);
            EXPECT_EQ(desktop->linkRate, FramePacing::decorativeFrameRate);
        }
        return desktop->needsDisplay - before;
    };
    // Twenty frames: the snow windows are drawn only when a landing flake visibly raises a bed.
    EXPECT_LE(drawnOver(2), 4);
    ASSERT_TRUE(decorations.place(DecorationKind::star, 0, Point{300, 200}, overlay->scene().displays(), 7,
                                  Rect(100, 200, 400, 300)));
    EXPECT_GE(drawnOver(1), 9);
}

}  // namespace
}  // namespace quill

namespace quill {
namespace {

TEST_F(DesktopFrameLoopTest, SnowPlayPanelsTakePressesAndALostReleaseEndsTheDrag) {
    run();
    frame(0.016);
    answer({window(7, Rect(100, 200, 400, 300))});
    for (int i = 0; i < 200; ++i) frame(0.05);  // ten seconds of snow on the window
    ASSERT_TRUE(desktop->openPanels().empty());

    overlay->update(true, false, true, options);
    frame(0.05);
    const auto panels = desktop->openPanels();
    ASSERT_FALSE(panels.empty());
    const auto panel = panels.front();
    EXPECT_LE(panel->frame.maxY(), 200);
    EXPECT_GE(panel->frame.maxY(), 196);

    // A press on the strip rolls a snowball; the button then never counts as held.
    const Point press{panel->frame.midX(), panel->frame.midY()};
    ASSERT_TRUE(panel->handlers.down(press));
    ASSERT_TRUE(overlay->activeTarget());
    EXPECT_TRUE(overlay->scene().drag());
    EXPECT_FALSE(panels.back()->handlers.down(press));  // one drag at a time
    desktop->leftButtonDown = true;
    desktop->pointer = press;
    frame(0.016);
    EXPECT_FALSE(overlay->dragPresentation().anchor);
    panel->handlers.move({press.x + 20, press.y});

    // The release never arrives: the first frame with the button up ends the drag.
    desktop->leftButtonDown = false;
    frame(0.016);
    EXPECT_FALSE(overlay->activeTarget());
    EXPECT_FALSE(overlay->scene().drag());

    // Snow Play off: every panel closes.
    overlay->update(true, false, false, options);
    EXPECT_TRUE(desktop->openPanels().empty());
}

}  // namespace
}  // namespace quill
