/*
 * Turns periodic window-list samples and pointer state into the ledges, desktop stage and drag
 * offsets that the snow scene uses. Each frame settles press and release edges, requests a read
 * when one is due, applies the newest sample if its generation is new, then presents the drag.
 * Sampled entries go into the frame's snapshot, from which both the ledges and the Dock's frame
 * are built, so one frame works from one list. Resetting the applied generation lets a sample
 * still held by the reader be applied again after a start, stop or resume.
 */
#include "desktop/WindowTracking.h"

#include <unistd.h>

#include <algorithm>
#include <set>

#include "desktop/DockGeometry.h"
#include "desktop/WindowLedges.h"
#include "snow/SnowScene.h"

namespace quill {

WindowTracking::WindowTracking(DesktopOverlayPlatform& platform, SnowScene& scene, bool dockOptIn)
    : platform_(platform),
      scene_(scene),
      dockAXOptIn_(dockOptIn),
      windowReader_(platform.makeWindowReader(false)),
      hiddenWindowReader_(platform.makeWindowReader(true)) {}

WindowTracking::~WindowTracking() {
    // The watch calls back into the stage; readers may still hold answers for it.
    buttonWatch_.reset();
    windowReader_->onSample = nullptr;
}

// Leaves the button watch alone, so after a stop the caller has to ask for it again with
// watchButtons.
void WindowTracking::start(const ScreenLayout& layout) {
    layout_ = layout;
    windowReader_->setWorldOrigin(layout.primaryOrigin);
    hiddenWindowReader_->setWorldOrigin(layout.primaryOrigin);
    windowReader_->resume();
    hiddenWindowReader_->resume();
    appliedWindowGeneration_.reset();
}

void WindowTracking::watchButtons(std::function<void(const GlobalButtonEvent&)> handler) {
    // A second call replaces the watch; the new one is created before the old one is destroyed.
    buttonWatch_ = platform_.watchButtons(std::move(handler));
}

void WindowTracking::stop() {
    suspend();
    appliedWindowGeneration_.reset();
    geometryTick_ = 0;
    // Cleared with the drag state, so the first frame after a restart does not take the stop for a
    // release.
    wasTrackingWindowDrag_ = false;
    scene_.setChristmasWindowDrag(false);
    dragPresentation_.reset();
    scene_.setWindowDragOffsets({});
    buttonWatch_.reset();
    eventAnchoredPress_ = false;
    releasePoint_.reset();
    sampleState_ = WindowSampleState{};
}

void WindowTracking::suspend() {
    windowReader_->suspend();
    hiddenWindowReader_->suspend();
}

void WindowTracking::resume() {
    windowReader_->resume();
    hiddenWindowReader_->resume();
    appliedWindowGeneration_.reset();
    // Unlike stop, a resume drops just the previous geometry here: retained windows and the drag
    // presentation survive the pause.
    sampleState_.previousGeometry.reset();
    geometryTick_ = 0;
}

void WindowTracking::frame(double now, Point pointer, bool held, bool playing) {
    // Only the edges matter here: a press is held now but not last frame, a release the reverse. A
    // click that starts and ends between two frames shows no edge and is handled by the button
    // callbacks alone.
    if (held && !wasTrackingWindowDrag_) {
        releasePoint_.reset();
        // A press the button watch saw is anchored already, at its exact point.
        if (!eventAnchoredPress_) dragPresentation_.begin(pointer, scene_.ledges());
    } else if (!held && wasTrackingWindowDrag_) {
        // The point reported by the watch wins over the frame's pointer, which may have moved on
        // since the release.
        dragPresentation_.end(releasePoint_.value_or(pointer));
        eventAnchoredPress_ = false;
        releasePoint_.reset();
    }

    if (held && windowReader_->latest) {
        const double age = platform_.now() - windowReader_->latest->reading.capturedAt;
        // Seconds become milliseconds: a sample captured at 10.00 and looked at at 10.03 records
        // 30. A capture time ahead of the clock counts as 0.
        platform_.recordStage("geometry-age-pointer-held", std::max(age * 1000, 0.0));
    }

    const bool accumulation = scene_.options().accumulation;
    // A held button bypasses the interval and asks on each frame, and the frame after the release
    // asks once more to catch where the window ended up.
    const bool ledgesDue = accumulation && (held || wasTrackingWindowDrag_ || now >= geometryTick_);
    const bool stageDue =
        GeometrySampling::stageIsDue(scene_.options().christmas, accumulation, ledgesDue, now, greetingGeometryTick_);
    if (ledgesDue || stageDue) {
        windowReader_->request();
        // One request serves both purposes, so both ticks move on whichever was due. At now = 5.0
        // the next ledge read falls at 5.11, or 5.085 while playing, and the stage tick at 5.2.
        geometryTick_ = now + (playing ? playLedgeInterval : ledgeInterval);
        greetingGeometryTick_ = now + stageInterval;
    }
    if (windowReader_->latest) {
        // A copy: applying may lead to a request that replaces the reader's latest sample.
        const WindowGeometryReader::Sample sample = *windowReader_->latest;
        applyWindowSample(sample, now);
    }

    // Comes after the sample is applied, so the offsets already take the newly observed ledges
    // into account.
    presentDrag(pointer);
    // A held button may be moving the vehicle's window: the vehicle waits until it is let go.
    scene_.setChristmasWindowDrag(held);
    if (!scene_.windowDragOffsets().empty()) platform_.recordStage("drag-tether-active-update", 0);
    // Written last, because the edge tests and the due test above need the previous frame's value.
    wasTrackingWindowDrag_ = held;
}

void WindowTracking::presentDrag(Point pointer) { scene_.setWindowDragOffsets(dragPresentation_.offsets(pointer)); }

void WindowTracking::buttonPressed(Point location) {
    dragPresentation_.begin(location, scene_.ledges());
    eventAnchoredPress_ = true;
    releasePoint_.reset();
}

// Ends the drag at once but keeps the point, since the next frame still sees a release edge and
// ends it again at the same place.
void WindowTracking::buttonReleased(Point location) {
    eventAnchoredPress_ = false;
    releasePoint_ = location;
    dragPresentation_.end(location);
}

void WindowTracking::forgetWindow(std::uint32_t windowNumber) { sampleState_.retainedWindows.erase(windowNumber); }

void WindowTracking::setDockVisible(bool visible) {
    if (visible == dockVisible_) return;
    dockVisible_ = visible;
    if (dockVisibilityChanged) dockVisibilityChanged(visible);
}

void WindowTracking::applyWindowSample(const WindowGeometryReader::Sample& sample, double time) {
    // An empty generation equals no sample's, so the first sample after a reset passes.
    if (appliedWindowGeneration_ == sample.generation) return;
    platform_.recordStage("window-read-worker", sample.reading.elapsedMilliseconds);
    // Inside a frame whose list has not been read yet, the sample's list becomes the frame's.
    frameWindowInfo_.read([&] { return sample.reading.entries; });
    // Marked before the early returns below, so a sample that arrives with accumulation off is
    // used up and is not applied later when the option is turned on.
    appliedWindowGeneration_ = sample.generation;

    if (scene_.options().christmas) updateDesktopStage();
    if (!scene_.options().accumulation) return;

    const auto ledges = windowLedges(std::nullopt);
    // Without a list the scene keeps the ledges it has, rather than losing the snow on them.
    if (!ledges) return;

    std::set<LedgeID> decorationWindows;
    for (const DecorationItem& item : scene_.decorations().items()) {
        if (item.windowID) decorationWindows.insert(*item.windowID);
    }
    const std::set<LedgeID> wanted =
        retentionCandidates(scene_.stacks(), scene_.drag(), decorationWindows, std::nullopt);
    // The scene still holds the old ledges at this point, so the sample state can compare them
    // with the new ones. Hidden windows come from whatever that reader last delivered; a request
    // made below serves a later sample.
    const WindowSampleState::Outcome outcome =
        sampleState_.apply(*ledges, scene_.ledges(), wanted, hiddenWindowReader_->latest, scene_.options().dockSnow,
                           sample.reading.capturedAt, time);
    if (outcome.requestsAllWindows) hiddenWindowReader_->request();
    if (outcome.update) {
        const auto& u = *outcome.update;
        scene_.setLedges(*ledges, u.sampleInterval, u.retainingStacksOn, u.allowsDragShedding);
    }
    // Runs even when the scene's ledges were not updated, and pairs the ledges with the pointer
    // stored in the same sample, not with the frame's current one.
    dragPresentation_.observe(*ledges, sample.pointer);
}

void WindowTracking::updateDesktopStage() {
    std::vector<Rect> usable;
    for (const ScreenInfo& s : layout_.screens) usable.push_back(s.visibleFrame);
    // Whatever the Dock-snow option says; a frame without a list has no Dock.
    std::vector<Rect> docks;
    // The fallback returns nothing, so asking for the stage does not itself start a window read.
    if (const auto entries = frameWindowInfo_.read([] { return std::optional<std::vector<WindowListEntry>>{}; })) {
        if (const auto frame = dockFrame(*entries, ledgeSurroundings()))
            docks.push_back(DockGeometry::ledge(*frame).frame);
    }
    // The visitors first, then the decorations.
    scene_.companions().updateStage(usable, docks);
    // The last use of both vectors, hence the moves; the companions' call has to stay ahead of it.
    scene_.decorations().updateStage(std::move(usable), std::move(docks));
}

// Built anew for each call, so changed options and a late Dock opt-in take effect with the next
// ledges.
LedgeSurroundings WindowTracking::ledgeSurroundings() const {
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

std::optional<std::vector<Ledge>> WindowTracking::ledgesOf(const std::optional<std::vector<WindowListEntry>>& entries,
                                                           std::optional<std::int32_t> excludingOwner) const {
    // The qualified name is needed: inside the class, plain windowLedges would find the member,
    // not the free function.
    return quill::windowLedges(entries, ledgeSurroundings(), excludingOwner);
}

std::optional<std::vector<Ledge>> WindowTracking::windowLedges(std::optional<std::int32_t> excludingOwner) {
    // The list comes with the samples; a frame that took none has no list to build from.
    const auto entries = frameWindowInfo_.read([] { return std::optional<std::vector<WindowListEntry>>{}; });
    auto ledges = quill::windowLedges(entries, ledgeSurroundings(), excludingOwner);
    // Building the frame's ledges also refreshes the Dock's visibility and may notify the
    // listener, which is why this method is not const while ledgesOf is.
    setDockVisible(holdsDock(ledges));
    return ledges;
}

}  // namespace quill
