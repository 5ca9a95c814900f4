#pragma once

#include <functional>
#include <memory>

#include "platform/core/Geometry.h"
#include "platform/desktop/Screens.h"

namespace quill {

// One snow window over one screen. Destroying it closes the window.
class SnowSurface {
public:
    virtual ~SnowSurface() = default;
    virtual void setOpacity(double opacity) = 0;
    virtual void setNeedsDisplay() = 0;
};

// A running display link. Destroying it stops the frames, also from inside a frame.
class FrameLink {
public:
    virtual ~FrameLink() = default;
    virtual void setPreferredRate(double framesPerSecond) = 0;
};

// What the desktop stage needs of the desktop: screens, the media clock, Reduce Motion, windows,
// a display link and the system's notifications. The real desktop is QtOverlayPlatform; tests
// put fakes in its place.
class OverlayPlatform {
public:
    struct Observers {
        std::function<void()> screensChanged;
        std::function<void()> willSleep;
        std::function<void()> didWake;
        std::function<void(bool)> compositorChanged;
    };

    virtual ~OverlayPlatform() = default;

    virtual ScreenLayout screens() = 0;
    virtual double now() = 0;
    virtual bool reduceMotion() = 0;
    // Transparent windows need a compositing manager; without one they would paint black.
    virtual bool canShowTranslucentWindows() = 0;
    // Pointer location in root coordinates.
    virtual Point pointerLocation() = 0;
    virtual std::unique_ptr<SnowSurface> openSnowWindow(const ScreenInfo& screen, const ScreenLayout& layout,
                                                        double opacity) = 0;
    virtual std::unique_ptr<FrameLink> makeDisplayLink(const ScreenInfo& screen,
                                                       std::function<void(double)> onFrame) = 0;
    // Registers the notification handlers; called once, by the stage's creation.
    virtual void observe(Observers observers) = 0;
};

// The X11 desktop through Qt.
std::unique_ptr<OverlayPlatform> makeQtOverlayPlatform();

}  // namespace quill
