#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "main/DesktopOverlayPlatform.h"
#include "platform/core/Geometry.h"
#include "platform/desktop/Screens.h"
#include "snow/SnowOptions.h"

namespace quill {

// The desktop stage: shows the desktop's snow world over every screen in one click-through snow
// window per screen, driven frame by frame by a display link, and follows the run state that the
// application controller hands it (enabled, paused, Snow Play) as well as sleep, wake and screen
// changes, with fades on pause and resume.
//
// The snow world, its canvases, the window-list readers, drag tracking, Snow Play panels and the
// decoration windows join this class later; the places they go are marked SCENE, READERS,
// DRAG, REGIONS and DECORATIONS below and in the source.
class DesktopOverlay {
public:
    enum class State { off, running, fadingOut, paused, asleep };

    explicit DesktopOverlay(std::unique_ptr<OverlayPlatform> platform);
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
    std::optional<Rect> displayUnderPointer();

    // One display-link frame.
    void tick(double timestamp);

    // Told whenever `dockVisible` changes; set by the application controller.
    std::function<void(bool)> dockVisibilityChanged;
    // Told when a compositing manager appears (true) or goes away (false).
    std::function<void(bool)> compositorAvailabilityChanged;

    bool enabled() const { return enabled_; }
    bool paused() const { return paused_; }
    bool sleeping() const { return sleeping_; }
    bool playing() const { return playing_; }
    double opacity() const { return opacity_; }
    bool isOpen() const { return !windows_.empty(); }
    std::size_t windowCount() const { return windows_.size(); }
    bool hasDisplayLink() const { return link_ != nullptr; }
    bool compositorAvailable() const { return platform_->canShowTranslucentWindows(); }
    State state() const;
    const SnowOptions& options() const { return options_; }
    // SCENE: stands in for scene.displays and the decorations' display identifiers until the
    // snow world lands.
    const std::vector<Rect>& displays() const { return displays_; }
    const std::vector<std::string>& displayIdentifiers() const { return displayIdentifiers_; }
    double geometryTick() const { return geometryTick_; }
    bool dockVisible() const { return dockVisible_; }

    static constexpr double fadeDuration = 0.5;
    static constexpr double preferredFrameRate = 60;
    static constexpr double minimumFrameRate = 30;

private:
    std::unique_ptr<OverlayPlatform> platform_;

    // Fields of the stage, in the order the rest of the host uses them.
    std::vector<std::unique_ptr<SnowSurface>> windows_;
    bool dockVisible_ = false;
    std::unique_ptr<FrameLink> link_;
    std::optional<int> appliedWindowGeneration_;
    std::optional<double> previousTick_;
    std::optional<double> previousGeometry_;
    double geometryTick_ = 0;
    bool wasTrackingWindowDrag_ = false;
    bool eventAnchoredPress_ = false;
    std::optional<Point> releasePoint_;
    double regionTick_ = 0;
    double hiddenWindowTick_ = 0;
    std::set<std::uint32_t> retainedWindows_;
    Point primaryOrigin_;  // root coordinates of the first screen's top-left: the world mapping
    bool enabled_ = false;
    bool paused_ = false;
    bool sleeping_ = false;
    bool playing_ = false;
    double opacity_ = 1;
    double fadeTick_ = 0;

    // SCENE: scene.options, scene.displays and the decorations' identifiers until the world lands.
    SnowOptions options_;
    std::vector<Rect> displays_;
    std::vector<std::string> displayIdentifiers_;
};

}  // namespace quill
