#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "desktop/ChristmasServices.h"
#include "desktop/DecorationOverlay.h"
#include "desktop/DesktopOverlayPlatform.h"
#include "desktop/FramePacing.h"
#include "desktop/ScreenLayout.h"
#include "desktop/SnowPlayPanels.h"
#include "desktop/WindowTracking.h"
#include "platform/core/Geometry.h"
#include "platform/core/UserDefaults.h"
#include "snow/SnowOptions.h"
#include "snow/SnowScene.h"

namespace quill {

// The desktop stage: shows the desktop's snow world over every screen in one click-through snow
// window per screen, driven frame by frame by a display link, and follows the run state that the
// application controller hands it (enabled, paused, Snow Play) as well as sleep, wake and screen
// changes. The stage keeps the run-state machine; its parts do the rest: the frames and their
// fades, the tracking of other applications' windows (ledges, drags, the Dock), and the Snow Play
// input panels over the powder and the snowballs, and the decoration windows with their edit
// panels. The Christmas services are a member of their own type next to these.
class DesktopOverlay {
public:
    enum class State { off, running, fadingOut, paused, asleep };

    static constexpr const char* kDockOptInKey = "snow-dock-ax-opt-in";

    // `defaults` must outlive the stage.
    DesktopOverlay(std::unique_ptr<DesktopOverlayPlatform> platform, UserDefaults& defaults);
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
    // Fades the snow and the decoration windows together.
    void advanceFade(double target, bool immediately);
    std::optional<Rect> displayUnderPointer();

    // One display-link frame.
    void tick(double timestamp);

    // Told whenever `dockVisible` changes; set by the application controller.
    std::function<void(bool)> dockVisibilityChanged;
    // Told when a compositing manager appears (true) or goes away (false).
    std::function<void(bool)> compositorAvailabilityChanged;

    // What the Settings window's Christmas section asks of the desktop.
    ChristmasServices& christmas() { return christmas_; }

    // The decoration windows and their edit panels.
    DecorationOverlay& decorationOverlay() { return decorations_; }

    SnowScene& scene() { return scene_; }
    const SnowScene& scene() const { return scene_; }
    bool enabled() const { return enabled_; }
    bool paused() const { return paused_; }
    bool playing() const { return playing_; }
    double opacity() const { return frames_.opacity(); }
    bool isOpen() const { return frames_.isOpen(); }
    bool compositorAvailable() const { return platform_->canShowTranslucentWindows(); }
    State state() const;
    const SnowOptions& options() const { return scene_.options(); }
    const std::vector<Rect>& displays() const { return scene_.displays(); }
    const std::vector<std::string>& displayIdentifiers() const { return scene_.decorations().displayIdentifiers(); }
    bool dockVisible() const { return windows_.dockVisible(); }
    bool dockOptIn() const { return windows_.dockOptIn(); }
    const WindowDragPresentation& dragPresentation() const { return windows_.dragPresentation(); }
    const std::optional<PlayTarget>& activeTarget() const { return panels_.activeTarget(); }
    const WindowSampleState& sampleState() const { return windows_.sampleState(); }
    WindowGeometryReader& windowReader() { return windows_.windowReader(); }
    WindowGeometryReader& hiddenWindowReader() { return windows_.hiddenWindowReader(); }

private:
    Point toWorld(Point root) const { return layout_.toWorld(root); }
    std::optional<Rect> displayAt(Point world) const;
    void sampleArrived(const WindowGeometryReader::Sample& sample);
    void buttonEvent(const GlobalButtonEvent& event);
    bool readsPointer() const;
    ChristmasServices::Host christmasHost();

    std::unique_ptr<DesktopOverlayPlatform> platform_;
    SnowScene scene_;
    ScreenLayout layout_;  // the screens the stage was opened on; its origin is the world's
    // Destroyed from the last: the panels' handlers and the button watch call back into the
    // stage, so they go before the display link and the windows.
    FramePacing frames_;
    DecorationOverlay decorations_;
    WindowTracking windows_;
    SnowPlayPanels panels_;
    ChristmasServices christmas_;
    bool enabled_ = false;
    bool paused_ = false;
    bool sleeping_ = false;
    bool playing_ = false;
    // The last frame found the button down, or the button watch told of a press since.
    bool buttonMayBeDown_ = false;
    // Where the pointer was last read, in root coordinates.
    Point lastPointer_;
};

}  // namespace quill
