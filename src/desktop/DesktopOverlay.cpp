#include "desktop/DesktopOverlay.h"

#include <unistd.h>

#include <algorithm>
#include <limits>

#include "desktop/DockGeometry.h"
#include "desktop/WindowLedges.h"

namespace quill {

namespace {

// Nothing of the scene would show: no flakes, no snow on any ledge, nothing in motion.
bool sceneIsBlank(const SnowScene& scene) {
    if (!scene.flakes().empty() || !scene.stacks().empty() || !scene.powderSpills().empty() ||
        !scene.fallingBalls().empty() || !scene.snowmanFragments().empty() || scene.drag() || scene.powderSlide()) {
        return false;
    }
    for (const auto& [id, bed] : scene.powder()) {
        for (double level : bed.levels) {
            if (level != 0) return false;
        }
    }
    return true;
}

// Nothing in the scene moves by itself: no flake, clump, ball or shard in flight, no slide or
// gust, no held snowball and no snowman that wobbles or whose scarf blows. Such a scene changes
// only through events (windows, presses, options).
bool sceneIsStill(const SnowScene& scene) {
    if (!scene.flakes().empty() || !scene.powderSpills().empty() || !scene.fallingBalls().empty() ||
        !scene.snowmanFragments().empty() || scene.drag() || scene.powderSlide() || scene.powderGust()) {
        return false;
    }
    // The Christmas layer has motion of its own.
    if (scene.options().christmas) return false;
    if (scene.allowsDecorativeMotion()) {
        for (const SnowStack& stack : scene.stacks()) {
            if (!(scene.time() - stack.settledAt >= 1)) return false;
            if (stack.complete() && scene.options().wind > 0) return false;
        }
    }
    return true;
}

}  // namespace

DesktopOverlay::DesktopOverlay(std::unique_ptr<OverlayPlatform> platform, UserDefaults& defaults)
    : platform_(std::move(platform)) {
    // DECORATIONS: the scene's decoration model takes `defaults` when it lands; desktop rewards
    // are enabled here with the Christmas state.
    dockAXOptIn_ = defaults.boolValue(kDockOptInKey).value_or(false);
    windowReader_ = platform_->makeWindowReader(false);
    hiddenWindowReader_ = platform_->makeWindowReader(true);
    windowReader_->onSample = [this](const WindowGeometryReader::Sample& sample) { sampleArrived(sample); };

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
    // The panels' handlers and the watch's call back into the stage: they go first.
    regions_.clear();
    buttonWatch_.reset();
    link_.reset();
    windows_.clear();
    windowReader_->onSample = nullptr;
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

    const SnowOptions& current = scene_.options();
    if (options.accumulation != current.accumulation || options.christmas != current.christmas ||
        options.dockSnow != current.dockSnow || options.bottomSnow != current.bottomSnow) {
        geometryTick_ = 0;
    }
    if (!options.christmas && dockVisible_) {
        dockVisible_ = false;
        if (dockVisibilityChanged) dockVisibilityChanged(false);
    }
    scene_.setOptions(options);
    wakeFrameRate();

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
        windowReader_->suspend();
        hiddenWindowReader_->suspend();
        // DECORATIONS: scene.decorations.draggingID = nil; decorationOverlay.snowPlayActive =
        // playing; decorationOverlay.redraw(interactive: false).
        if (reduceMotion) stop();
        // Otherwise the windows stay and the frame loop fades them out, then stops.
        return;
    }

    windowReader_->resume();
    hiddenWindowReader_->resume();
    appliedWindowGeneration_.reset();
    sampleState_.previousGeometry.reset();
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

    layout_ = layout;
    primaryOrigin_ = layout.primaryOrigin;
    windowReader_->setWorldOrigin(primaryOrigin_);
    hiddenWindowReader_->setWorldOrigin(primaryOrigin_);
    windowReader_->resume();
    hiddenWindowReader_->resume();
    appliedWindowGeneration_.reset();
    opacity_ = std::clamp(opacity, 0.0, 1.0);
    fadeTick_ = platform_->now();

    std::vector<Rect> displays;
    displayIdentifiers_.clear();
    for (const ScreenInfo& s : layout.screens) {
        displays.push_back(s.frame);
        displayIdentifiers_.push_back(s.identifier);
    }
    scene_.setDisplays(displays);
    // DECORATIONS: scene.decorations.configureDisplays(displayIdentifiers_).
    // CHRISTMAS: scene.restoreDeliveredPresents().
    updateDesktopStage();

    drewBlank_ = false;
    for (const ScreenInfo& s : layout.screens) {
        windows_.push_back(platform_->openSnowWindow(s, layout, scene_, opacity_));
    }

    // DECORATIONS: decorationOverlay.start(screens, primaryOrigin, opacity).

    link_ = platform_->makeDisplayLink(layout.screens.front(), [this](double t) { tick(t); });
    frameRate_ = preferredFrameRate;
    link_->setPreferredRate(preferredFrameRate);

    buttonWatch_ = platform_->watchButtons([this](const GlobalButtonEvent& e) { buttonEvent(e); });
}

void DesktopOverlay::stop() {
    windowReader_->suspend();
    hiddenWindowReader_->suspend();
    appliedWindowGeneration_.reset();
    // DECORATIONS: scene.decorations.draggingID = nil; decorationOverlay.stop().

    link_.reset();

    previousTick_.reset();
    opacity_ = 1;
    geometryTick_ = 0;
    wasTrackingWindowDrag_ = false;

    dragPresentation_.reset();
    scene_.setWindowDragOffsets({});
    buttonWatch_.reset();
    eventAnchoredPress_ = false;
    releasePoint_.reset();
    regionTick_ = 0;
    sampleState_ = WindowSampleState{};

    windows_.clear();
    clearRegions();
    scene_.clearTransientPowder();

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
    scene_.forgetStacks(static_cast<LedgeID>(windowNumber));
    sampleState_.retainedWindows.erase(static_cast<std::uint32_t>(windowNumber));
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
    // A held snowball is abandoned, a carried snowman goes back.
    scene_.cancelDrag();
    activeTarget_.reset();
    regions_.clear();
    regionFrames_.clear();
}

std::vector<PlayTarget> DesktopOverlay::regionTargets() const {
    std::vector<PlayTarget> keys;
    for (const auto& [key, panel] : regions_) keys.push_back(key);
    return keys;
}

void DesktopOverlay::updateRegions() {
    std::vector<Rect> usable;
    for (const ScreenInfo& s : layout_.screens) usable.push_back(s.visibleFrame);
    const auto targets = SnowPlayRegions::targets(scene_, usable);

    std::set<PlayTarget> wanted;
    for (const auto& [key, rect] : targets) wanted.insert(key);
    std::erase_if(regions_, [&](const auto& entry) { return !wanted.contains(entry.first); });
    std::erase_if(regionFrames_, [&](const auto& entry) { return !wanted.contains(entry.first); });

    for (const auto& [key, rect] : targets) {
        const Rect frame = layout_.toRoot(rect);
        if (auto it = regions_.find(key); it != regions_.end()) {
            if (!(regionFrames_[key] == frame)) {
                it->second->setFrame(frame);
                regionFrames_[key] = frame;
            }
            continue;
        }
        InputPanel::Handlers handlers;
        // A structured binding is captured through a copy: not every compiler captures it directly.
        handlers.down = [this, target = key](Point p) { return pressRegion(target, p); };
        handlers.move = [this, target = key](Point p) { dragRegion(target, p); };
        handlers.up = [this, target = key](Point p) { releaseRegion(target, p); };
        regions_[key] = platform_->openInputPanel(frame, layout_, std::move(handlers));
        regionFrames_[key] = frame;
    }
}

bool DesktopOverlay::pressRegion(const PlayTarget& target, Point root) {
    if (!playing_ || activeTarget_) return false;
    const Point w = toWorld(root);
    if (target.kind == PlayTarget::Kind::ball) {
        scene_.beginPickup(target.index, w);
    } else {
        scene_.beginRoll(target.ledge, w);
    }
    if (!scene_.drag()) return false;
    activeTarget_ = target;
    return true;
}

void DesktopOverlay::dragRegion(const PlayTarget& target, Point root) {
    if (activeTarget_ != target) return;
    scene_.moveDrag(toWorld(root));
}

void DesktopOverlay::releaseRegion(const PlayTarget& target, Point root) {
    if (activeTarget_ != target) return;
    finishActiveDrag(toWorld(root));
}

void DesktopOverlay::finishActiveDrag(Point world) {
    scene_.finishDrag(world);
    activeTarget_.reset();
    // The next frame lays the panels anew.
    regionTick_ = 0;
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

void DesktopOverlay::markCanvases() {
    // An empty scene draws nothing; once that has been drawn, drawing it again changes no pixel.
    const bool blank = sceneIsBlank(scene_);
    if (blank && drewBlank_) return;
    drewBlank_ = blank;
    for (auto& w : windows_) w->setNeedsDisplay();
}

void DesktopOverlay::tick(double now) {
    const bool reduceMotion = platform_->reduceMotion();
    if (paused_) {
        // Fading out: nothing else moves, nothing is read or redrawn.
        advanceFade(0, reduceMotion);
        if (opacity_ == 0) stop();
        return;
    }

    frameWindowInfo_.beginFrame();
    scene_.setAllowsDecorativeMotion(!reduceMotion);
    const PointerState pointerState = platform_->pointer();
    const Point pointer = toWorld(pointerState.location);
    if (scene_.options().christmas) scene_.setChristmasDisplay(displayAt(pointer));

    // A window manager or a screen locker may take the pointer and swallow a Snow Play release:
    // with the button up, the drag ends at the pointer as the release would have ended it.
    if (activeTarget_ && !pointerState.leftButtonDown) finishActiveDrag(pointer);
    // While a Snow Play panel is pressed the button never counts as held.
    const bool held = !activeTarget_ && pointerState.leftButtonDown;
    if (held && !wasTrackingWindowDrag_) {
        releasePoint_.reset();
        // A press the button watch saw is anchored already, at its exact point.
        if (!eventAnchoredPress_) dragPresentation_.begin(pointer, scene_.ledges());
    } else if (!held && wasTrackingWindowDrag_) {
        dragPresentation_.end(releasePoint_.value_or(pointer));
        eventAnchoredPress_ = false;
        releasePoint_.reset();
    }

    const bool accumulation = scene_.options().accumulation;
    const bool ledgesDue = accumulation && (held || wasTrackingWindowDrag_ || now >= geometryTick_);
    const bool stageDue =
        GeometrySampling::stageIsDue(scene_.options().christmas, accumulation, ledgesDue, now, greetingGeometryTick_);
    if (ledgesDue || stageDue) {
        windowReader_->request();
        geometryTick_ = now + (playing_ ? playLedgeInterval : ledgeInterval);
        greetingGeometryTick_ = now + stageInterval;
    }
    if (windowReader_->latest) {
        // A copy: applying may lead to a request that replaces the reader's latest sample.
        const WindowGeometryReader::Sample sample = *windowReader_->latest;
        applyWindowSample(sample, now);
    }

    scene_.setWindowDragOffsets(dragPresentation_.offsets(pointer));
    scene_.setChristmasWindowDrag(held);
    wasTrackingWindowDrag_ = held;

    scene_.advance(previousTick_ ? now - *previousTick_ : 0, true);
    previousTick_ = now;

    markCanvases();
    // DECORATIONS: decorationOverlay.snowPlayActive = playing; decorationOverlay.redraw(interactive:
    // enabled && !paused && !sleeping).

    if (opacity_ < 1) advanceFade(1, reduceMotion);

    if (playing_ && !activeTarget_ && now >= regionTick_) {
        updateRegions();
        regionTick_ = now + regionInterval;
    }
    frameWindowInfo_.endFrame();
    if (link_) chooseFrameRate(held);
}

void DesktopOverlay::chooseFrameRate(bool held) {
    double rate = preferredFrameRate;
    if (held) {
        const std::optional<ScreenInfo> first =
            layout_.screens.empty() ? std::nullopt : std::optional<ScreenInfo>(layout_.screens.front());
        rate = heldFrameRate(first);
    } else if (!playing_ && opacity_ >= 1 && sceneIsStill(scene_)) {
        // A still picture needs few frames: enough to notice windows moving and snowmen melting.
        rate = idleFrameRate;
    }
    setFrameRate(rate);
}

void DesktopOverlay::setFrameRate(double rate) {
    if (!link_ || rate == frameRate_) return;
    frameRate_ = rate;
    link_->setPreferredRate(rate);
}

void DesktopOverlay::wakeFrameRate() {
    if (frameRate_ == idleFrameRate) setFrameRate(preferredFrameRate);
}

void DesktopOverlay::sampleArrived(const WindowGeometryReader::Sample& sample) {
    // While the button is held a fresh sample is shown at once; otherwise the next frame takes it.
    if (!enabled_ || paused_ || sleeping_ || activeTarget_ || !isOpen()) return;
    if (!platform_->pointer().leftButtonDown) return;
    frameWindowInfo_.beginFrame();
    windowSampleArrived(sample);
    frameWindowInfo_.endFrame();
}

void DesktopOverlay::windowSampleArrived(const WindowGeometryReader::Sample& sample) {
    applyWindowSample(sample, platform_->now());
    scene_.setWindowDragOffsets(dragPresentation_.offsets(toWorld(platform_->pointer().location)));
    drewBlank_ = false;
    for (auto& w : windows_) w->displayNow();
}

void DesktopOverlay::buttonEvent(const GlobalButtonEvent& event) {
    // Presses on the Snow Play panels are the panels' own.
    if (!enabled_ || paused_ || sleeping_ || activeTarget_) return;
    const Point location = toWorld(event.location);
    if (event.kind == GlobalButtonEvent::Kind::press) {
        // A press may start a window drag: back to full speed at once.
        wakeFrameRate();
        dragPresentation_.begin(location, scene_.ledges());
        eventAnchoredPress_ = true;
        releasePoint_.reset();
    } else {
        eventAnchoredPress_ = false;
        releasePoint_ = location;
        dragPresentation_.end(location);
    }
}

void DesktopOverlay::applyWindowSample(const WindowGeometryReader::Sample& sample, double time) {
    if (appliedWindowGeneration_ == sample.generation) return;
    // Inside a frame whose list has not been read yet, the sample's list becomes the frame's.
    frameWindowInfo_.read([&] { return sample.reading.entries; });
    appliedWindowGeneration_ = sample.generation;

    if (scene_.options().christmas) updateDesktopStage();
    if (!scene_.options().accumulation) return;

    const auto ledges = windowLedges(std::nullopt);
    if (!ledges) return;

    // DECORATIONS and CHRISTMAS: the windows decorations stand on and the vehicle's window join
    // the candidates with their models.
    const std::set<LedgeID> wanted = retentionCandidates(scene_.stacks(), scene_.drag(), {}, std::nullopt);
    const WindowSampleState::Outcome outcome =
        sampleState_.apply(*ledges, scene_.ledges(), wanted, hiddenWindowReader_->latest, scene_.options().dockSnow,
                           sample.reading.capturedAt, time);
    if (outcome.requestsAllWindows) hiddenWindowReader_->request();
    if (outcome.update) {
        const auto& u = *outcome.update;
        scene_.setLedges(*ledges, u.sampleInterval, u.retainingStacksOn, u.allowsDragShedding);
    }
    dragPresentation_.observe(*ledges, sample.pointer);
}

std::optional<std::vector<WindowListEntry>> DesktopOverlay::onScreenWindowInfo() {
    // CHRISTMAS: the stage and the vehicles' window list read synchronously here outside a
    // sample; every caller so far finds the frame's list already taken from a sample.
    return std::nullopt;
}

void DesktopOverlay::updateDesktopStage() {
    std::vector<Rect> usable;
    for (const ScreenInfo& s : layout_.screens) usable.push_back(s.visibleFrame);
    std::vector<Rect> docks;
    // A list that cannot be read counts as empty.
    if (const auto entries = frameWindowInfo_.read([&] { return onScreenWindowInfo(); })) {
        if (const auto dock = dockFrame(*entries, ledgeSurroundings())) docks.push_back(*dock);
    }
    scene_.companions().updateStage(usable, docks);
    // DECORATIONS: scene.decorations.updateStage(usable, docks), after the visitors.
}

LedgeSurroundings DesktopOverlay::ledgeSurroundings() const {
    LedgeSurroundings surroundings;
    surroundings.displays = scene_.displays();
    std::vector<DockGeometry::Screen> screens;
    for (const ScreenInfo& s : layout_.screens) {
        surroundings.usable.push_back(s.visibleFrame);
        screens.push_back({s.frame, s.visibleFrame});
    }
    surroundings.options = scene_.options();
    surroundings.ownPid = static_cast<std::int32_t>(::getpid());
    // A dock the desktop shell draws has no window; the strip its screen reserves stands in,
    // once the user asked for it.
    if (dockAXOptIn_) surroundings.reservedStrips = DockGeometry::reservedStrips(screens);
    return surroundings;
}

std::optional<std::vector<Ledge>> DesktopOverlay::windowLedges(std::optional<std::int32_t> excludingOwner) {
    const auto entries = frameWindowInfo_.read([&] { return onScreenWindowInfo(); });
    const LedgeSurroundings surroundings = ledgeSurroundings();
    auto ledges = quill::windowLedges(entries, surroundings, excludingOwner);
    const bool dock = holdsDock(ledges);
    if (dock != dockVisible_) {
        dockVisible_ = dock;
        if (dockVisibilityChanged) dockVisibilityChanged(dock);
    }
    return ledges;
}

}  // namespace quill
