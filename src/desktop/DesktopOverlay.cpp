#include "desktop/DesktopOverlay.h"

#include <unistd.h>

#include <algorithm>
#include <limits>

namespace quill {

DesktopOverlay::DesktopOverlay(std::unique_ptr<DesktopOverlayPlatform> platform, UserDefaults& defaults)
    : platform_(std::move(platform)),
      scene_(SnowScene::systemSeed(), &defaults),
      frames_(*platform_),
      decorations_(*platform_, scene_),
      windows_(*platform_, scene_, defaults.boolValue(kDockOptInKey).value_or(false)),
      panels_(*platform_, scene_, [this] { return playing_; }),
      christmas_(scene_, defaults, christmasHost()) {
    // Only the desktop world remembers its rewards across runs.
    scene_.enableDesktopRewards(defaults);
    windows_.windowReader().onSample = [this](const WindowGeometryReader::Sample& sample) { sampleArrived(sample); };
    windows_.dockVisibilityChanged = [this](bool visible) {
        if (dockVisibilityChanged) dockVisibilityChanged(visible);
    };

    DesktopOverlayPlatform::Observers observers;
    observers.screensChanged = [this] { rebuild(); };
    observers.willSleep = [this] { sleep(); };
    observers.didWake = [this] { wake(); };
    observers.compositorChanged = [this](bool available) {
        if (compositorAvailabilityChanged) compositorAvailabilityChanged(available);
        rebuild();
    };
    platform_->observe(std::move(observers));
}

DesktopOverlay::~DesktopOverlay() = default;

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

    const SnowOptions& current = scene_.options();
    if (options.accumulation != current.accumulation || options.christmas != current.christmas ||
        options.dockSnow != current.dockSnow || options.bottomSnow != current.bottomSnow) {
        windows_.readSoon();
    }
    if (!options.christmas) windows_.setDockVisible(false);
    scene_.setOptions(options);
    frames_.raise(FramePacing::preferredFrameRate);

    const bool nowPlaying = enabled_ && playing && !paused_;
    if (playing_ && !nowPlaying) panels_.clear();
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

    frames_.restartClock();
    const bool reduceMotion = platform_->reduceMotion();
    if (paused_) {
        windows_.suspend();
        scene_.decorations().draggingID.reset();
        decorations_.snowPlayActive = playing;
        decorations_.redraw(false);
        if (reduceMotion) stop();
        // Otherwise the windows stay and the frame loop fades them out, then stops.
        return;
    }

    windows_.resume();
    panels_.layOutSoon();
    if (isOpen()) {
        // A fade-out had not finished: fade back in from where it got to, or jump under
        // Reduce Motion.
        if (reduceMotion) {
            frames_.showFully();
            decorations_.setOpacity(1);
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

    layout_ = layout;
    windows_.start(layout);
    frames_.beginFade(opacity);

    std::vector<Rect> displays;
    std::vector<std::string> identifiers;
    for (const ScreenInfo& s : layout.screens) {
        displays.push_back(s.frame);
        identifiers.push_back(s.identifier);
    }
    scene_.setDisplays(displays);
    scene_.decorations().configureDisplays(identifiers);
    // Every delivered gift decoration shows its unopened present again.
    scene_.restoreDeliveredPresents();
    windows_.updateDesktopStage();

    frames_.open(layout, scene_, [this](double t) { tick(t); });
    decorations_.start(layout, frames_.opacity());
    windows_.watchButtons([this](const GlobalButtonEvent& e) { buttonEvent(e); });
}

void DesktopOverlay::stop() {
    scene_.decorations().draggingID.reset();
    decorations_.stop();
    frames_.close();
    windows_.stop();
    panels_.clear();
    panels_.layOutSoon();
    scene_.clearTransientPowder();
    windows_.setDockVisible(false);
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
    scene_.forgetStacks(static_cast<LedgeID>(windowNumber));
    windows_.forgetWindow(static_cast<std::uint32_t>(windowNumber));
}

void DesktopOverlay::advanceFade(double target, bool immediately) {
    frames_.advanceFade(target, immediately);
    decorations_.setOpacity(frames_.opacity());
}

std::optional<Rect> DesktopOverlay::displayAt(Point p) const {
    const auto& displays = scene_.displays();
    if (displays.empty()) return std::nullopt;
    for (const Rect& d : displays) {
        if (d.contains(p)) return d;
    }
    return displays.front();
}

std::optional<Rect> DesktopOverlay::displayUnderPointer() {
    if (scene_.displays().empty()) return std::nullopt;
    return displayAt(toWorld(platform_->pointer().location));
}

void DesktopOverlay::tick(double now) {
    const bool reduceMotion = platform_->reduceMotion();
    if (paused_) {
        // Fading out: nothing else moves, nothing is read or redrawn; the fade at the full rate.
        frames_.raise(FramePacing::preferredFrameRate);
        advanceFade(0, reduceMotion);
        if (frames_.opacity() == 0) stop();
        return;
    }

    const double started = platform_->now();
    windows_.beginFrame();
    scene_.setAllowsDecorativeMotion(!reduceMotion);
    const PointerState pointerState = readsPointer() ? platform_->pointer() : PointerState{lastPointer_, false};
    lastPointer_ = pointerState.location;
    const Point pointer = toWorld(pointerState.location);
    // Santa and the deliveries appear on the display the user is looking at.
    if (scene_.options().christmas) scene_.setChristmasDisplay(displayAt(pointer));

    // A window manager or a screen locker may take the pointer and swallow a Snow Play release:
    // with the button up, the drag ends at the pointer as the release would have ended it.
    if (panels_.activeTarget() && !pointerState.leftButtonDown) panels_.finishActiveDrag(pointer);
    // While a Snow Play panel is pressed the button never counts as held.
    const bool held = !panels_.activeTarget() && pointerState.leftButtonDown;
    buttonMayBeDown_ = pointerState.leftButtonDown;
    windows_.frame(now, pointer, held, playing_);

    const double elapsed = frames_.step(now);
    const int pieces = frames_.stepPieces(elapsed);
    for (int i = 0; i < pieces; ++i) scene_.advance(elapsed / pieces, true);
    frames_.markCanvases(scene_);
    decorations_.snowPlayActive = playing_;
    decorations_.redraw(enabled_ && !paused_ && !sleeping_);

    if (frames_.opacity() < 1) advanceFade(1, reduceMotion);

    if (playing_) panels_.updateIfDue(now, layout_);
    windows_.endFrame();
    const std::optional<ScreenInfo> first =
        layout_.screens.empty() ? std::nullopt : std::optional<ScreenInfo>(layout_.screens.front());
    frames_.chooseFrameRate(held, playing_, first, scene_);
    if (held) platform_->recordStage("pointer-held-update", (platform_->now() - started) * 1000);
}

bool DesktopOverlay::readsPointer() const {
    // A slow frame would ask the server only to learn that the button is still up: the button
    // watch tells of every press as it comes, and the press raises the rate. The pointer's place
    // matters to a still desktop only in choosing Santa's display among several.
    return frames_.frameRate() > FramePacing::decorativeFrameRate || buttonMayBeDown_ || panels_.activeTarget() ||
           playing_ || !windows_.hasButtonWatch() || layout_.screens.size() != 1;
}

void DesktopOverlay::sampleArrived(const WindowGeometryReader::Sample& sample) {
    // While the button is held a fresh sample is shown at once; otherwise the next frame takes it.
    if (!enabled_ || paused_ || sleeping_ || panels_.activeTarget() || !isOpen()) return;
    // Without a press the next frame takes the sample, and the server is not asked.
    if (!buttonMayBeDown_ || !platform_->pointer().leftButtonDown) return;
    const double age = platform_->now() - sample.reading.capturedAt;
    platform_->recordStage("geometry-publish-sample-age", std::max(age * 1000, 0.0));
    windows_.beginFrame();
    windows_.applyWindowSample(sample, platform_->now());
    windows_.presentDrag(toWorld(platform_->pointer().location));
    frames_.displayNow();
    windows_.endFrame();
}

void DesktopOverlay::buttonEvent(const GlobalButtonEvent& event) {
    if (event.kind == GlobalButtonEvent::Kind::press) buttonMayBeDown_ = true;
    // Presses on the Snow Play panels are the panels' own.
    if (!enabled_ || paused_ || sleeping_ || panels_.activeTarget()) return;
    const Point location = toWorld(event.location);
    if (event.kind == GlobalButtonEvent::Kind::press) {
        // A press may start a window drag: the held rate at once, not after the next slow frame.
        frames_.raise(
            heldFrameRate(layout_.screens.empty() ? std::nullopt : std::optional<ScreenInfo>(layout_.screens.front())));
        windows_.buttonPressed(location);
        platform_->recordStage("external-press-anchor", 0);
    } else {
        windows_.buttonReleased(location);
    }
}

ChristmasServices::Host DesktopOverlay::christmasHost() {
    ChristmasServices::Host host;
    host.running = [this] { return enabled_ && !paused_ && !sleeping_; };
    host.displayUnderPointer = [this] { return displayUnderPointer(); };
    host.reduceMotion = [this] { return platform_->reduceMotion(); };
    host.readWindowList = [this] { return platform_->onScreenWindowInfo(); };
    // This process's windows (the Settings window) are never offered.
    host.ledgesOf = [this](const std::optional<std::vector<WindowListEntry>>& entries) {
        return windows_.ledgesOf(entries, static_cast<std::int32_t>(::getpid()));
    };
    host.optInToDockDetection = [this] { windows_.optInToDockDetection(); };
    host.vehicleLedge = [this]() -> std::optional<LedgeID> {
        const auto& vehicle = scene_.christmas().vehicle();
        return vehicle ? std::optional(vehicle->ledge) : std::nullopt;
    };
    host.vehicleStatus = [this] { return scene_.christmas().vehicleStatus(); };
    return host;
}

}  // namespace quill
