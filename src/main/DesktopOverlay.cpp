#include "main/DesktopOverlay.h"

#include <algorithm>
#include <limits>

namespace quill {

DesktopOverlay::DesktopOverlay(std::unique_ptr<OverlayPlatform> platform) : platform_(std::move(platform)) {
    // SCENE: the desktop's SnowScene is created here (random seed, the standard user defaults),
    // then "snow-dock-ax-opt-in" is read, the two window readers are made, the on-screen reader's
    // sample callback is installed and desktop rewards are enabled.
    OverlayPlatform::Observers observers;
    observers.screensChanged = [this] { rebuild(); };
    observers.willSleep = [this] { sleep(); };
    observers.didWake = [this] { wake(); };
    observers.compositorChanged = [this](bool available) {
        if (compositorAvailabilityChanged) compositorAvailabilityChanged(available);
        rebuild();
    };
    platform_->observe(std::move(observers));
}

DesktopOverlay::~DesktopOverlay() {
    link_.reset();
    windows_.clear();
}

DesktopOverlay::State DesktopOverlay::state() const {
    if (sleeping_) return State::asleep;
    if (!enabled_) return State::off;
    if (paused_) return isOpen() ? State::fadingOut : State::paused;
    return State::running;
}

void DesktopOverlay::update(bool enabled, bool paused, bool playing, const SnowOptions& options) {
    const bool wasEnabled = enabled_;
    const bool pauseChanged = paused != paused_;
    enabled_ = enabled;
    paused_ = paused;

    if (options.accumulation != options_.accumulation || options.christmas != options_.christmas ||
        options.dockSnow != options_.dockSnow || options.bottomSnow != options_.bottomSnow) {
        geometryTick_ = 0;
    }
    if (!options.christmas) {
        if (dockVisible_) {
            dockVisible_ = false;
            if (dockVisibilityChanged) dockVisibilityChanged(false);
        }
        // DOCK: dockAXFrame = nil; nextDockAXRead = 0.
    }
    options_ = options;  // SCENE: scene.options = options

    const bool nowPlaying = enabled_ && playing && !paused_;
    if (playing_ && !nowPlaying) clearRegions();
    playing_ = nowPlaying;

    if (!enabled_) {
        if (wasEnabled) stop();
        return;
    }
    if (sleeping_) return;  // waking starts the stage
    if (!wasEnabled) {
        stop();
        if (!paused_ && !sleeping_) start(1);
        return;
    }
    if (!pauseChanged) return;

    previousTick_.reset();
    fadeTick_ = platform_->now();
    const bool reduceMotion = platform_->reduceMotion();
    if (paused_) {
        // READERS: suspend both readers.
        // DECORATIONS: scene.decorations.draggingID = nil; decorationOverlay.snowPlayActive =
        // playing; decorationOverlay.redraw(interactive: false).
        if (reduceMotion) stop();
        // Otherwise the windows stay and the frame loop fades them out, then stops.
        return;
    }

    // READERS: resume both readers.
    appliedWindowGeneration_.reset();
    previousGeometry_.reset();
    geometryTick_ = 0;
    regionTick_ = 0;
    if (isOpen()) {
        // A fade-out had not finished: fade back in from where it got to, or jump under
        // Reduce Motion.
        if (reduceMotion) {
            opacity_ = 1;
            // DECORATIONS: decorationOverlay.setOpacity(1).
            for (auto& w : windows_) w->setOpacity(1);
        }
    } else {
        start(reduceMotion ? 1 : 0);
    }
}

void DesktopOverlay::start(double opacity) {
    const ScreenLayout layout = platform_->screens();
    if (layout.screens.empty()) return;
    // Without a compositor a transparent window paints black over the desktop: open nothing
    // until one appears (its arrival rebuilds the stage).
    if (!platform_->canShowTranslucentWindows()) return;

    // READERS: resume both readers.
    appliedWindowGeneration_.reset();
    opacity_ = std::clamp(opacity, 0.0, 1.0);
    fadeTick_ = platform_->now();
    primaryOrigin_ = layout.primaryOrigin;

    displays_.clear();
    displayIdentifiers_.clear();
    for (const ScreenInfo& s : layout.screens) {
        displays_.push_back(s.frame);
        displayIdentifiers_.push_back(s.identifier);
    }
    // SCENE: scene.setDisplays(displays_); scene.decorations.configureDisplays(displayIdentifiers_);
    // scene.restoreDeliveredPresents(); updateDesktopStage().

    for (const ScreenInfo& s : layout.screens) windows_.push_back(platform_->openSnowWindow(s, layout, opacity_));

    // DECORATIONS: decorationOverlay.start(screens, primaryOrigin, opacity).

    link_ = platform_->makeDisplayLink(layout.screens.front(), [this](double t) { tick(t); });
    link_->setPreferredRate(preferredFrameRate);

    // DRAG: install the global monitor of left-button presses and releases.
}

void DesktopOverlay::stop() {
    // READERS: suspend both readers.
    appliedWindowGeneration_.reset();
    // DECORATIONS: scene.decorations.draggingID = nil; decorationOverlay.stop().

    link_.reset();

    previousTick_.reset();
    opacity_ = 1;
    previousGeometry_.reset();
    geometryTick_ = 0;
    wasTrackingWindowDrag_ = false;

    // DRAG: dragPresentation.reset(); scene.windowDragOffsets = {}; remove the global monitor.
    eventAnchoredPress_ = false;
    releasePoint_.reset();
    regionTick_ = 0;
    hiddenWindowTick_ = 0;
    retainedWindows_.clear();

    windows_.clear();
    clearRegions();
    // SCENE: scene.clearTransientPowder().

    // DOCK: dockAXFrame = nil; nextDockAXRead = 0.
    if (dockVisible_) {
        dockVisible_ = false;
        if (dockVisibilityChanged) dockVisibilityChanged(false);
    }
}

void DesktopOverlay::rebuild() {
    stop();
    if (enabled_ && !paused_ && !sleeping_) start(1);
}

void DesktopOverlay::sleep() {
    sleeping_ = true;
    stop();
}

void DesktopOverlay::wake() {
    sleeping_ = false;
    stop();
    if (enabled_ && !paused_) start(1);
}

void DesktopOverlay::windowWillClose(std::uint64_t windowNumber) {
    if (windowNumber > std::numeric_limits<std::uint32_t>::max()) return;
    // SCENE: scene.forgetStacks(on: windowNumber).
    retainedWindows_.erase(static_cast<std::uint32_t>(windowNumber));
}

void DesktopOverlay::advanceFade(double target, bool immediately) {
    const double now = platform_->now();
    const double elapsed = std::max(0.0, now - fadeTick_);
    fadeTick_ = now;
    if (immediately) {
        opacity_ = target;
    } else {
        const double step = elapsed / fadeDuration;
        opacity_ = target == 0 ? std::max(0.0, opacity_ - step) : std::min(1.0, opacity_ + step);
    }
    // DECORATIONS: decorationOverlay.setOpacity(opacity_).
    for (auto& w : windows_) w->setOpacity(opacity_);
}

void DesktopOverlay::clearRegions() {
    // REGIONS: scene.cancelDrag(); activeTarget = nil; order every input panel out; regions = {}.
}

std::optional<Rect> DesktopOverlay::displayUnderPointer() {
    if (displays_.empty()) return std::nullopt;
    const Point root = platform_->pointerLocation();
    const Point p{root.x - primaryOrigin_.x, root.y - primaryOrigin_.y};
    for (const Rect& d : displays_) {
        if (d.contains(p)) return d;
    }
    return displays_.front();
}

void DesktopOverlay::tick(double timestamp) {
    const bool reduceMotion = platform_->reduceMotion();
    if (paused_) {
        // Fading out: nothing else moves, nothing is read or redrawn.
        advanceFade(0, reduceMotion);
        if (opacity_ == 0) stop();
        return;
    }

    // FRAME LOOP: the per-frame work joins here, in this order: open the window-list memo;
    // scene.allowsDecorativeMotion = !reduceMotion; the Christmas display under the pointer; the
    // held button and its press and release edges; the held frame rate; read requests when the
    // ledges or the stage are due; the latest sample; drag offsets; scene.advance(...).
    previousTick_ = timestamp;
    for (auto& w : windows_) w->setNeedsDisplay();
    // DECORATIONS: decorationOverlay.snowPlayActive = playing; redraw(interactive: ...).

    if (opacity_ < 1) advanceFade(1, reduceMotion);

    // REGIONS: rebuild the Snow Play input panels every 0.14 s while playing.
    // FRAME LOOP: close the window-list memo.
}

}  // namespace quill
