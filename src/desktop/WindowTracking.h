#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "desktop/DesktopOverlayPlatform.h"
#include "desktop/ScreenLayout.h"
#include "desktop/WindowDragPresentation.h"
#include "desktop/WindowGeometryReader.h"
#include "desktop/WindowLedges.h"
#include "desktop/WindowListEntry.h"
#include "desktop/WindowSampleState.h"
#include "platform/core/Geometry.h"
#include "snow/Ledge.h"

namespace quill {

class SnowScene;

// How the stage follows the other applications' windows: the window-list readers and the samples
// they bring, the ledges and retained windows made from them, the drag presentation of a moved
// window, the watch on button presses elsewhere, and whether a Dock shows.
class WindowTracking {
public:
    static constexpr double ledgeInterval = 0.11;
    static constexpr double playLedgeInterval = 0.085;
    static constexpr double stageInterval = 0.2;

    // `platform` and `scene` outlive the tracking.
    WindowTracking(DesktopOverlayPlatform& platform, SnowScene& scene, bool dockOptIn);
    ~WindowTracking();
    WindowTracking(const WindowTracking&) = delete;
    WindowTracking& operator=(const WindowTracking&) = delete;

    // Follows the windows over these screens.
    void start(const ScreenLayout& layout);
    // Watches presses in other applications; `handler` decides what reaches the tracking.
    void watchButtons(std::function<void(const GlobalButtonEvent&)> handler);
    // Reads stop; what was learnt from them is forgotten.
    void stop();
    void suspend();
    // Reads again after a pause, from a fresh start.
    void resume();
    // The next frame reads the windows.
    void readSoon() { geometryTick_ = 0; }

    // One frame: follows a held button, asks for the windows when due and applies what came.
    // `pointer` in world space.
    void frame(double now, Point pointer, bool held, bool playing);
    // A press or release that the button watch saw, in world space.
    void buttonPressed(Point location);
    void buttonReleased(Point location);

    // Applies a window sample once per generation: the scene's ledges, the retained windows and
    // the drag presentation follow it. `time` is the media clock.
    void applyWindowSample(const WindowGeometryReader::Sample& sample, double time);
    // The ledges of the frame's window list; nothing when there is no list.
    std::optional<std::vector<Ledge>> windowLedges(std::optional<std::int32_t> excludingOwner);
    // The ledges of a window list read outside the frame loop; the Dock's visibility is left alone.
    std::optional<std::vector<Ledge>> ledgesOf(const std::optional<std::vector<WindowListEntry>>& entries,
                                               std::optional<std::int32_t> excludingOwner) const;
    // Hands the screens' usable frames and the Dock's frame to the visitors and the decorations.
    void updateDesktopStage();
    // From now on the reserved screen strip may stand in for the Dock; the next frame reads again.
    void optInToDockDetection() {
        dockAXOptIn_ = true;
        readSoon();
    }
    // A window of this process closes: it is retained no longer.
    void forgetWindow(std::uint32_t windowNumber);
    // The scene's drag offsets for the pointer in world space.
    void presentDrag(Point pointer);

    void beginFrame() { frameWindowInfo_.beginFrame(); }
    void endFrame() { frameWindowInfo_.endFrame(); }

    void setDockVisible(bool visible);
    // Told whenever `dockVisible` changes.
    std::function<void(bool)> dockVisibilityChanged;

    double geometryTick() const { return geometryTick_; }
    bool dockVisible() const { return dockVisible_; }
    bool dockOptIn() const { return dockAXOptIn_; }
    bool hasButtonWatch() const { return buttonWatch_ != nullptr; }
    const WindowDragPresentation& dragPresentation() const { return dragPresentation_; }
    const WindowSampleState& sampleState() const { return sampleState_; }
    WindowGeometryReader& windowReader() { return *windowReader_; }
    WindowGeometryReader& hiddenWindowReader() { return *hiddenWindowReader_; }

private:
    // What the ledges are built from besides the window list.
    LedgeSurroundings ledgeSurroundings() const;
    DesktopOverlayPlatform& platform_;
    SnowScene& scene_;
    ScreenLayout layout_;  // the screens the stage was opened on
    bool dockAXOptIn_ = false;
    bool dockVisible_ = false;
    double greetingGeometryTick_ = 0;
    FrameSnapshot<std::vector<WindowListEntry>> frameWindowInfo_;
    std::unique_ptr<WindowGeometryReader> windowReader_;
    std::unique_ptr<WindowGeometryReader> hiddenWindowReader_;
    std::optional<std::int64_t> appliedWindowGeneration_;
    double geometryTick_ = 0;
    bool wasTrackingWindowDrag_ = false;
    WindowDragPresentation dragPresentation_;
    std::unique_ptr<ButtonWatch> buttonWatch_;
    bool eventAnchoredPress_ = false;
    std::optional<Point> releasePoint_;
    // previousGeometry, hiddenWindowTick and retainedWindows.
    WindowSampleState sampleState_;
};

}  // namespace quill
