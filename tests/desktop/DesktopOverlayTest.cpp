/*
 * Drives the overlay's life cycle on a fake desktop: starting, fading out and in, sleeping, screen
 * and compositor changes, and finding the display under the pointer. Tests call update() with the
 * wanted state, move the fake clock through frame(), or fire the observers the overlay registered,
 * then compare its state with the windows and links the fake recorded. No frame comes by itself,
 * so a fade stands still until frame() is called. Opacity changes by 2 per second, which gives the
 * expected numbers throughout.
 */
#include <gtest/gtest.h>

#include "desktop/DesktopOverlay.h"
#include "desktop/FakeOverlayPlatform.h"

namespace quill {
namespace {

using testing::FakeDesktop;
using testing::FakeOverlayPlatform;
using State = DesktopOverlay::State;

class DesktopOverlayTest : public ::testing::Test {
protected:
    // The overlay is built here, so its observers are registered before a test body starts; some
    // tests fire them before the first run().
    DesktopOverlayTest() : desktop(std::make_shared<FakeDesktop>()) {
        desktop->layout = FakeDesktop::screens({Rect(0, 0, 1920, 1080), Rect(1920, 0, 1280, 1024)});
        overlay = std::make_unique<DesktopOverlay>(std::make_unique<FakeOverlayPlatform>(desktop), defaults);
    }

    // The first argument to update() stays true, so this switches only between running and paused.
    // Stopping needs a direct update() call with false.
    void run(bool paused = false) { overlay->update(true, paused, false, options); }
    // Advances the clock and runs one frame.
    void frame(double dt) {
        desktop->clock += dt;
        overlay->tick(desktop->clock);
    }
    // Reads the opacity that reached the windows, which can differ from overlay->opacity(): once a
    // fade has closed them, the overlay reports 1 and this list is empty.
    std::vector<double> openOpacities() const {
        std::vector<double> out;
        for (const auto& w : desktop->openWindows()) out.push_back(w->opacity);
        return out;
    }

    MemoryDefaults defaults;
    std::shared_ptr<FakeDesktop> desktop;
    std::unique_ptr<DesktopOverlay> overlay;
    SnowOptions options;
};

TEST_F(DesktopOverlayTest, EnablingOpensOneOpaqueWindowPerScreenAndALink) {
    EXPECT_EQ(overlay->state(), State::off);
    run();
    EXPECT_EQ(overlay->state(), State::running);
    ASSERT_EQ(desktop->openWindows().size(), 2u);
    EXPECT_EQ(desktop->openWindows()[1]->screen.frame, Rect(1920, 0, 1280, 1024));
    EXPECT_EQ(openOpacities(), (std::vector<double>{1, 1}));
    EXPECT_EQ(desktop->linksAlive, 1);
    EXPECT_EQ(desktop->linkRate, 60);
    EXPECT_EQ(overlay->displays(), (std::vector<Rect>{Rect(0, 0, 1920, 1080), Rect(1920, 0, 1280, 1024)}));
    EXPECT_EQ(desktop->openWindows()[0]->screen.identifier, "screen-0");
    EXPECT_EQ(desktop->openWindows()[1]->screen.identifier, "screen-1");

    // Enabled while paused: nothing opens.
    overlay->update(false, false, false, options);
    overlay->update(true, true, false, options);
    EXPECT_EQ(overlay->state(), State::paused);
    EXPECT_TRUE(desktop->openWindows().empty());
}

TEST_F(DesktopOverlayTest, PauseFadesOutAtTwoPerSecondThenCloses) {
    run();
    run(true);
    EXPECT_EQ(overlay->state(), State::fadingOut);
    // 0.125 s at 2 per second takes off 0.25, leaving 0.75. These steps are exact in binary, so
    // plain equality works.
    frame(0.125);
    EXPECT_EQ(openOpacities(), (std::vector<double>{0.75, 0.75}));
    frame(0.25);
    EXPECT_EQ(overlay->opacity(), 0.25);
    // The windows stay open while any opacity is left; only reaching 0 closes them.
    EXPECT_EQ(desktop->openWindows().size(), 2u);
    frame(0.25);  // would pass 0: stops at exactly 0 and closes
    EXPECT_EQ(overlay->state(), State::paused);
    EXPECT_TRUE(desktop->openWindows().empty());
    EXPECT_EQ(desktop->linksAlive, 0);
    // The opacity goes back to 1 once the stage is closed, so the finished fade leaves no 0
    // behind.
    EXPECT_EQ(overlay->opacity(), 1);
}

TEST_F(DesktopOverlayTest, ResumingWithinTheFadeFadesBackInWithoutReopening) {
    run();
    run(true);
    frame(0.15);  // 0.7
    run(false);
    EXPECT_EQ(overlay->state(), State::running);
    // The full list also keeps closed windows, so a size of 2 proves that nothing was closed and
    // reopened.
    EXPECT_EQ(desktop->windows.size(), 2u);  // the same two windows
    // Steps such as 0.15 have no exact binary form, hence the tolerance.
    EXPECT_NEAR(overlay->opacity(), 0.7, 1e-9);
    frame(0.1);
    EXPECT_NEAR(overlay->opacity(), 0.9, 1e-9);
    // 0.9 + 0.2 would pass 1, so the value is clamped and can be compared exactly.
    frame(0.1);
    EXPECT_EQ(overlay->opacity(), 1);
    EXPECT_EQ(openOpacities(), (std::vector<double>{1, 1}));
    EXPECT_EQ(desktop->windows.size(), 2u);
}

TEST_F(DesktopOverlayTest, ResumingAfterTheFadeOpensAtZeroAndFadesIn) {
    run();
    run(true);
    // 0.6 s is worth 1.2 of opacity, more than the whole fade, so a single frame closes the stage.
    frame(0.6);
    ASSERT_EQ(overlay->state(), State::paused);
    run(false);
    // New windows must open at 0; opening them at 1 would flash the full picture before the fade
    // in.
    EXPECT_EQ(openOpacities(), (std::vector<double>{0, 0}));
    frame(0.25);
    EXPECT_NEAR(overlay->opacity(), 0.5, 1e-9);
    frame(0.5);
    EXPECT_EQ(overlay->opacity(), 1);
}

TEST_F(DesktopOverlayTest, ReduceMotionClosesAtOnceAndReopensOpaque) {
    run();
    desktop->reduceMotion = true;
    // No frame() follows, so update() itself has to close the windows when motion is reduced.
    run(true);
    EXPECT_EQ(overlay->state(), State::paused);
    EXPECT_TRUE(desktop->openWindows().empty());
    run(false);
    EXPECT_EQ(openOpacities(), (std::vector<double>{1, 1}));

    // Resuming during a fade under Reduce Motion jumps to full opacity.
    desktop->reduceMotion = false;
    run(true);
    // Leaves the windows open at 0.8, so the jump to 1 below comes from resuming and not from
    // reopening.
    frame(0.1);
    desktop->reduceMotion = true;
    run(false);
    EXPECT_EQ(openOpacities(), (std::vector<double>{1, 1}));
}

TEST_F(DesktopOverlayTest, ReduceMotionFrameDuringAFadeClosesTheStage) {
    run();
    run(true);
    frame(0.1);
    // The setting changes after the fade began, so the next tick has to notice it. A normal step
    // of 0.016 s would only lower the opacity from 0.8 to 0.768.
    desktop->reduceMotion = true;
    frame(0.016);
    EXPECT_EQ(overlay->state(), State::paused);
    EXPECT_TRUE(desktop->openWindows().empty());
}

TEST_F(DesktopOverlayTest, SleepWhilePausedThenWakeOpensNothingAndResumeFadesIn) {
    run();
    run(true);
    frame(0.6);
    desktop->observers.willSleep();
    EXPECT_EQ(overlay->state(), State::asleep);
    // Waking restores the state from before sleep, here paused, so no window may open. The later
    // resume still counts as coming back from a pause and starts at 0.
    desktop->observers.didWake();
    EXPECT_EQ(overlay->state(), State::paused);
    EXPECT_TRUE(desktop->openWindows().empty());
    run(false);
    EXPECT_EQ(openOpacities(), (std::vector<double>{0, 0}));
}

TEST_F(DesktopOverlayTest, SleepClosesAndWakeReopensOpaque) {
    run();
    run(true);
    frame(0.1);  // mid-fade
    // Resuming at 0.8 leaves a fade in under way when sleep arrives. Waking must not continue it:
    // the new windows open at 1.
    run(false);
    desktop->observers.willSleep();
    EXPECT_TRUE(desktop->openWindows().empty());
    EXPECT_EQ(desktop->linksAlive, 0);
    desktop->observers.didWake();
    EXPECT_EQ(overlay->state(), State::running);
    EXPECT_EQ(openOpacities(), (std::vector<double>{1, 1}));
}

TEST_F(DesktopOverlayTest, EnablingWhileAsleepWaitsForWake) {
    // Sleep comes before the first start. Enabling is remembered, as enabled() shows, but the
    // windows wait for the wake call.
    desktop->observers.willSleep();
    run();
    EXPECT_TRUE(overlay->enabled());
    EXPECT_TRUE(desktop->openWindows().empty());
    desktop->observers.didWake();
    EXPECT_EQ(desktop->openWindows().size(), 2u);
}

TEST_F(DesktopOverlayTest, ScreenChangeReopensOneWindowPerCurrentScreen) {
    run();
    // World space subtracts the first screen's origin (-1280, 200): (0, 0) becomes (1280, -200)
    // and (2560, 0) becomes (3840, -200).
    desktop->layout =
        FakeDesktop::screens({Rect(-1280, 200, 1280, 720), Rect(0, 0, 2560, 1440), Rect(2560, 0, 800, 600)});
    desktop->observers.screensChanged();
    ASSERT_EQ(desktop->openWindows().size(), 3u);
    EXPECT_EQ(desktop->windows.size(), 5u);  // the two old ones closed
    // World space: the first screen's top-left is the origin.
    EXPECT_EQ(overlay->displays(),
              (std::vector<Rect>{Rect(0, 0, 1280, 720), Rect(1280, -200, 2560, 1440), Rect(3840, -200, 800, 600)}));
    // One link serves all the screens, and the one from the old layout must be gone.
    EXPECT_EQ(desktop->linksAlive, 1);

    // A change while paused keeps the stage closed.
    run(true);
    // One second is twice the length of the fade, so the stage is closed and paused when the
    // screens change again.
    frame(1);
    desktop->observers.screensChanged();
    EXPECT_TRUE(desktop->openWindows().empty());
}

TEST_F(DesktopOverlayTest, StopResetsOpacitySoTheNextStartIsOpaque) {
    run();
    run(true);
    frame(0.2);
    // 0.2 s takes off 0.4. Stopping has to drop this 0.6, or the next start would open half faded.
    ASSERT_NEAR(overlay->opacity(), 0.6, 1e-9);
    overlay->update(false, true, false, options);  // every effect switched off
    EXPECT_EQ(overlay->state(), State::off);
    EXPECT_TRUE(desktop->openWindows().empty());
    EXPECT_EQ(overlay->opacity(), 1);
    overlay->start(1);
    EXPECT_EQ(openOpacities(), (std::vector<double>{1, 1}));
}

TEST_F(DesktopOverlayTest, NoScreensOrNoCompositorOpensNothing) {
    desktop->layout = {};
    run();
    EXPECT_TRUE(desktop->openWindows().empty());
    // Without a screen no link may even be created; linksMade counts every creation, including
    // links destroyed since.
    EXPECT_EQ(desktop->linksMade, 0);

    desktop->layout = FakeDesktop::screens({Rect(0, 0, 800, 600)});
    // Now there is a screen but no compositor, so the screen change must still open nothing.
    desktop->compositor = false;
    desktop->observers.screensChanged();
    EXPECT_TRUE(desktop->openWindows().empty());

    std::vector<bool> told;
    overlay->compositorAvailabilityChanged = [&](bool available) { told.push_back(available); };
    // The fake answers compositor queries from this field and the observer call does not set it,
    // so the field changes first to keep both in agreement.
    desktop->compositor = true;
    desktop->observers.compositorChanged(true);
    EXPECT_EQ(desktop->openWindows().size(), 1u);
    desktop->compositor = false;
    desktop->observers.compositorChanged(false);
    EXPECT_TRUE(desktop->openWindows().empty());
    // Each change is reported once with its new value, both when windows open and when they close.
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
}

TEST_F(DesktopOverlayTest, PlayingNeedsEnabledAndNotPaused) {
    overlay->update(true, false, true, options);
    EXPECT_TRUE(overlay->playing());
    overlay->update(true, true, true, options);
    EXPECT_FALSE(overlay->playing());
    overlay->update(false, false, true, options);
    EXPECT_FALSE(overlay->playing());
}

TEST_F(DesktopOverlayTest, DisplayUnderPointerFallsBackToTheFirstDisplay) {
    // The overlay has no displays before its first start, so there is nothing to fall back to.
    EXPECT_EQ(overlay->displayUnderPointer(), std::nullopt);
    run();
    desktop->pointer = {2000, 10};
    EXPECT_EQ(overlay->displayUnderPointer(), Rect(1920, 0, 1280, 1024));
    desktop->pointer = {1920, 1050};  // below the second screen, right of the first
    EXPECT_EQ(overlay->displayUnderPointer(), Rect(0, 0, 1920, 1080));
    desktop->pointer = {100, 1070};
    EXPECT_EQ(overlay->displayUnderPointer(), Rect(0, 0, 1920, 1080));
    // This point is left of and above both screens, yet the first display is still the answer.
    desktop->pointer = {-5, -5};
    EXPECT_EQ(overlay->displayUnderPointer(), Rect(0, 0, 1920, 1080));
}

}  // namespace
}  // namespace quill
