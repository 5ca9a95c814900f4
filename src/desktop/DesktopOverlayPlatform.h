#pragma once

#include <functional>
#include <memory>

#include "desktop/GlobalButtonEvent.h"
#include "desktop/PointerState.h"
#include "desktop/ScreenLayout.h"
#include "desktop/WindowGeometryReader.h"
#include "desktop/WindowListEntry.h"
#include "platform/core/Geometry.h"

namespace quill {

class SnowScene;

// One snow window over one screen, drawing the shared scene for its screen's rectangle of the
// world. Destroying it closes the window.
class SnowSurface {
public:
    virtual ~SnowSurface() = default;
    virtual void setOpacity(double opacity) = 0;
    // Draw at the next display pass.
    virtual void setNeedsDisplay() = 0;
    // Draw now, without waiting for the next frame.
    virtual void displayNow() = 0;
};

// A running display link. Destroying it stops the frames, also from inside a frame.
class FrameLink {
public:
    virtual ~FrameLink() = default;
    virtual void setPreferredRate(double framesPerSecond) = 0;
};

// A running watch on left-button presses and releases in other applications. Destroying it
// removes the watch.
class ButtonWatch {
public:
    virtual ~ButtonWatch() = default;
};

// A small input window over a place where a press goes to the snow (Snow Play). It shows the
// open hand, and the closed hand while a press it took holds. Destroying it closes it.
class InputPanel {
public:
    // Presses, drags and releases of the left button, in root coordinates. `down` answers whether
    // the press took hold; the pointer then stays with the panel until the release.
    struct Handlers {
        std::function<bool(Point)> down;
        std::function<void(Point)> move;
        std::function<void(Point)> up;
    };
    virtual ~InputPanel() = default;
    // Root coordinates.
    virtual void setFrame(const Rect& frame) = 0;
};

// What the desktop stage needs of the desktop: screens, the media clock, Reduce Motion, the
// pointer, windows, a display link, window-list readers, the global button watch and the
// system's notifications. The real desktop is QtOverlayPlatform; tests put fakes in its place.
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
    // Pointer location in root coordinates and whether the left button is down.
    virtual PointerState pointer() = 0;
    // `scene` outlives the window.
    virtual std::unique_ptr<SnowSurface> openSnowWindow(const ScreenInfo& screen, const ScreenLayout& layout,
                                                        const SnowScene& scene, double opacity) = 0;
    virtual std::unique_ptr<FrameLink> makeDisplayLink(const ScreenInfo& screen,
                                                       std::function<void(double)> onFrame) = 0;
    // `frame` in root coordinates.
    virtual std::unique_ptr<InputPanel> openInputPanel(const Rect& frame, const ScreenLayout& layout,
                                                       InputPanel::Handlers handlers) = 0;
    // A reader of the on-screen windows, or of every window.
    virtual std::unique_ptr<WindowGeometryReader> makeWindowReader(bool allWindows) = 0;
    // The on-screen windows, read at once on the calling thread; nothing when the list cannot be read.
    virtual std::optional<std::vector<WindowListEntry>> onScreenWindowInfo() { return std::nullopt; }
    // Nothing when presses in other applications cannot be watched.
    virtual std::unique_ptr<ButtonWatch> watchButtons(std::function<void(const GlobalButtonEvent&)> handler) = 0;
    // Registers the notification handlers; called once, by the stage's creation.
    virtual void observe(Observers observers) = 0;
    // A named stage's time for the render-timing recorder, when the process has one.
    virtual void recordStage(const char* /*name*/, double /*milliseconds*/) {}
};

}  // namespace quill
