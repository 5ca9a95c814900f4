#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "desktop/DesktopOverlayPlatform.h"
#include "desktop/ScreenLayout.h"
#include "desktop/SnowPlayRegions.h"
#include "desktop/WindowDragPresentation.h"
#include "desktop/WindowGeometryReader.h"
#include "desktop/WindowLedges.h"
#include "desktop/WindowListEntry.h"
#include "desktop/WindowSampleState.h"
#include "platform/core/Geometry.h"
#include "platform/core/UserDefaults.h"
#include "snow/SnowOptions.h"
#include "snow/SnowScene.h"

namespace quill {

// The desktop stage: shows the desktop's snow world over every screen in one click-through snow
// window per screen, driven frame by frame by a display link, and follows the run state that the
// application controller hands it (enabled, paused, Snow Play) as well as sleep, wake and screen
// changes, with fades on pause and resume. Around the frame loop it turns the window list, the
// Dock and the screen bottoms into ledges and follows window drags.
//
// While Snow Play runs, small input panels over the powder and the snowballs take the presses
// that go to the snow. The decoration windows and the Christmas stage join this class later;
// the places they go are marked DECORATIONS and CHRISTMAS below and in the source.
class DesktopOverlay {
public:
    enum class State { off, running, fadingOut, paused, asleep };

    static constexpr const char* kDockOptInKey = "snow-dock-ax-opt-in";

    // `defaults` must outlive the stage.
    DesktopOverlay(std::unique_ptr<OverlayPlatform> platform, UserDefaults& defaults);
    ~DesktopOverlay();
    DesktopOverlay(const DesktopOverlay&) = delete;
    DesktopOverlay& operator=(const DesktopOverlay&) = delete;

    void update(bool enabled, bool paused, bool playing, const SnowOptions& options);
    void start(double opacity);
    void stop();
    void rebuild();
    void sleep();
    void wake();
    // A window of this process closes (the Settings window): its snowmen are forgotten.
    void windowWillClose(std::uint64_t windowNumber);
    void advanceFade(double target, bool immediately);
    void clearRegions();
    // Lays one input panel over every Snow Play target, reusing panels by target.
    void updateRegions();
    std::optional<Rect> displayUnderPointer();

    // One display-link frame.
    void tick(double timestamp);
    // Applies a window sample once per generation: the scene's ledges, the retained windows and
    // the drag presentation follow it. `time` is the media clock.
    void applyWindowSample(const WindowGeometryReader::Sample& sample, double time);
    // The ledges of the frame's window list; nothing when there is no list.
    std::optional<std::vector<Ledge>> windowLedges(std::optional<std::int32_t> excludingOwner);
    // Hands the screens' visible frames and the Dock's frame (from the frame's window list, whatever
    // the Dock-snow option says) to the scene's Christmas models.
    void updateDesktopStage();

    // Told whenever `dockVisible` changes; set by the application controller.
    std::function<void(bool)> dockVisibilityChanged;
    // Told when a compositing manager appears (true) or goes away (false).
    std::function<void(bool)> compositorAvailabilityChanged;

    SnowScene& scene() { return scene_; }
    const SnowScene& scene() const { return scene_; }
    bool enabled() const { return enabled_; }
    bool paused() const { return paused_; }
    bool sleeping() const { return sleeping_; }
    bool playing() const { return playing_; }
    double opacity() const { return opacity_; }
    bool isOpen() const { return !windows_.empty(); }
    std::size_t windowCount() const { return windows_.size(); }
    bool hasDisplayLink() const { return link_ != nullptr; }
    bool hasButtonWatch() const { return buttonWatch_ != nullptr; }
    bool compositorAvailable() const { return platform_->canShowTranslucentWindows(); }
    State state() const;
    const SnowOptions& options() const { return scene_.options(); }
    const std::vector<Rect>& displays() const { return scene_.displays(); }
    // DECORATIONS: stands in for the decorations' display identifiers until that model lands.
    const std::vector<std::string>& displayIdentifiers() const { return displayIdentifiers_; }
    double geometryTick() const { return geometryTick_; }
    double frameRate() const { return frameRate_; }
    bool dockVisible() const { return dockVisible_; }
    bool dockOptIn() const { return dockAXOptIn_; }
    const WindowDragPresentation& dragPresentation() const { return dragPresentation_; }
    const std::optional<PlayTarget>& activeTarget() const { return activeTarget_; }
    std::vector<PlayTarget> regionTargets() const;
    const WindowSampleState& sampleState() const { return sampleState_; }
    WindowGeometryReader& windowReader() { return *windowReader_; }
    WindowGeometryReader& hiddenWindowReader() { return *hiddenWindowReader_; }

    static constexpr double fadeDuration = 0.5;
    static constexpr double preferredFrameRate = 60;
    static constexpr double minimumFrameRate = 30;
    // While nothing in the scene moves by itself.
    static constexpr double idleFrameRate = 10;
    static constexpr double ledgeInterval = 0.11;
    static constexpr double playLedgeInterval = 0.085;
    static constexpr double stageInterval = 0.2;
    static constexpr double regionInterval = 0.14;

private:
    // What the ledges are built from besides the window list: screens, options, the Dock's strips.
    LedgeSurroundings ledgeSurroundings() const;
    Point toWorld(Point root) const { return {root.x - primaryOrigin_.x, root.y - primaryOrigin_.y}; }
    std::optional<Rect> displayAt(Point world) const;
    void sampleArrived(const WindowGeometryReader::Sample& sample);
    void windowSampleArrived(const WindowGeometryReader::Sample& sample);
    void buttonEvent(const GlobalButtonEvent& event);
    // The on-screen list read synchronously, for a frame that has no sample to take it from.
    std::optional<std::vector<WindowListEntry>> onScreenWindowInfo();
    void markCanvases();
    // The display link's rate for the frame just drawn: held, still or running.
    void chooseFrameRate(bool held);
    void setFrameRate(double rate);
    // Back from the still rate to the preferred one before the next frame.
    void wakeFrameRate();
    bool pressRegion(const PlayTarget& target, Point root);
    void dragRegion(const PlayTarget& target, Point root);
    void releaseRegion(const PlayTarget& target, Point root);
    void finishActiveDrag(Point world);

    std::unique_ptr<OverlayPlatform> platform_;

    // Fields of the stage, in the order the rest of the host uses them.
    SnowScene scene_;
    std::vector<std::unique_ptr<SnowSurface>> windows_;
    std::map<PlayTarget, std::unique_ptr<InputPanel>> regions_;
    std::map<PlayTarget, Rect> regionFrames_;
    std::optional<PlayTarget> activeTarget_;
    bool dockAXOptIn_ = false;
    bool dockVisible_ = false;
    double greetingGeometryTick_ = 0;
    std::unique_ptr<FrameLink> link_;
    double frameRate_ = preferredFrameRate;  // last rate asked of link_
    FrameSnapshot<std::vector<WindowListEntry>> frameWindowInfo_;
    std::unique_ptr<WindowGeometryReader> windowReader_;
    std::unique_ptr<WindowGeometryReader> hiddenWindowReader_;
    std::optional<std::int64_t> appliedWindowGeneration_;
    std::optional<double> previousTick_;
    double geometryTick_ = 0;
    bool wasTrackingWindowDrag_ = false;
    WindowDragPresentation dragPresentation_;
    std::unique_ptr<ButtonWatch> buttonWatch_;
    bool eventAnchoredPress_ = false;
    std::optional<Point> releasePoint_;
    double regionTick_ = 0;
    // previousGeometry, hiddenWindowTick and retainedWindows.
    WindowSampleState sampleState_;
    Point primaryOrigin_;  // root coordinates of the first screen's top-left: the world mapping
    ScreenLayout layout_;  // the screens the stage was opened on
    bool enabled_ = false;
    bool paused_ = false;
    bool sleeping_ = false;
    bool playing_ = false;
    double opacity_ = 1;
    double fadeTick_ = 0;
    // The scene drew nothing on the last frame the canvases were marked: an empty scene need
    // not be drawn again.
    bool drewBlank_ = false;

    std::vector<std::string> displayIdentifiers_;
};

}  // namespace quill
