#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "decorations/DecorationItem.h"
#include "decorations/SnowmanStyle.h"
#include "desktop/GlobalButtonEvent.h"
#include "desktop/PointerState.h"
#include "desktop/ScreenLayout.h"
#include "desktop/WindowGeometryReader.h"
#include "desktop/WindowListEntry.h"
#include "platform/core/Geometry.h"
#include "snow/SnowStack.h"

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

// Where a decoration window stands among the other windows, lowest first.
enum class DecorationLevel {
    // Under every application window, over the desktop and its icons.
    behindApps,
    // The same, over the windows at behindApps: edit panels of desktop decorations behind apps.
    behindAppsInput,
    // Over the application windows, under the snow.
    inFront,
    // Over the application windows and over inFront: the edit panels.
    inFrontInput,
};

// One click-through window per screen drawing the desktop decorations and the visiting
// characters for its screen's rectangle of the world, leaving out the decorations that edit panels
// draw. Changing its level never hides it. Destroying it closes it.
class DecorationBackground {
public:
    virtual ~DecorationBackground() = default;
    virtual void setOpacity(double opacity) = 0;
    virtual void setLevel(DecorationLevel level) = 0;
    // Draw at the next display pass.
    virtual void setNeedsDisplay() = 0;
};

// What an edit panel shows, drawn from its own world rectangle: one decoration or one snowman.
struct DecorationPanelPicture {
    Rect worldFrame;
    // Where the panel may take the mouse, within worldFrame; of that, the window takes it only where
    // its picture is drawn. Presses elsewhere go to what lies below.
    std::vector<Rect> inputArea;
    std::optional<DecorationItem> item;  // a decoration with its anchor, or
    std::optional<SnowStack> stack;      // a snowman standing on the anchor
    Point anchor;
    double time = 0;
    double wind = 0;
    bool animated = true;
    double globeTime = 0;
    bool selected = false;
    bool operator==(const DecorationPanelPicture&) const = default;
};

// A small window over one decoration or snowman that takes the mouse where its picture is drawn
// (within the picture's input area) and the keyboard after a press on it, and draws its picture itself. Destroying it
// closes it; the window itself goes once the event that may be running in it has returned, and calls nothing after.
class DecorationPanel {
public:
    enum class Key { escape, deleteBackward, deleteForward, tab, left, right, down, up };
    struct MenuEntry {
        std::string title;
        std::function<void()> action;
    };
    // Root coordinates. A second click of a double click calls `activated` in place of `down`;
    // every release calls `ended`. `contextMenu` gives the entries of the menu shown at the pointer
    // (none: no menu).
    struct Handlers {
        std::function<void(Point)> down;
        std::function<void(Point)> dragged;
        std::function<void()> ended;
        std::function<void()> activated;
        std::function<std::vector<MenuEntry>()> contextMenu;
        std::function<void(Key)> key;
    };
    enum class Role { decoration, snowman };

    virtual ~DecorationPanel() = default;
    virtual void setLevel(DecorationLevel level) = 0;
    // Root coordinates.
    virtual void setFrame(const Rect& frame) = 0;
    virtual bool isVisible() const = 0;
    virtual void orderFront() = 0;
    virtual void orderOut() = 0;
    // Stacks the shown panel directly above `below`, a shown panel of the same level, or with none
    // at its level's own place, and keeps it there until told otherwise.
    virtual void stackAbove(DecorationPanel* below) = 0;
    // Draws this picture from now on, at the next display pass.
    virtual void show(const DecorationPanelPicture& picture) = 0;
};

// The open dress-up popover of one snowman. Destroying it closes it without telling `closed`.
class SnowmanPopoverWindow {
public:
    virtual ~SnowmanPopoverWindow() = default;
};

// What the desktop stage needs of the desktop: screens, the media clock, Reduce Motion, the
// pointer, windows, a display link, window-list readers, the global button watch and the
// system's notifications. The real desktop is QtOverlayPlatform; tests put fakes in its place.
class DesktopOverlayPlatform {
public:
    struct Observers {
        std::function<void()> screensChanged;
        std::function<void()> willSleep;
        std::function<void()> didWake;
        std::function<void(bool)> compositorChanged;
    };

    virtual ~DesktopOverlayPlatform() = default;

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
    // A decoration window over one screen, of the decorations of `scene` (which outlives it).
    virtual std::unique_ptr<DecorationBackground> openDecorationWindow(const ScreenInfo& screen,
                                                                       const ScreenLayout& layout,
                                                                       const SnowScene& scene, double opacity,
                                                                       DecorationLevel level) = 0;
    // A hidden edit panel with the accessible name given; the caller places and shows it.
    virtual std::unique_ptr<DecorationPanel> makeDecorationPanel(DecorationPanel::Role role,
                                                                 const std::string& accessibleName,
                                                                 DecorationPanel::Handlers handlers) = 0;
    // The dress-up popover beside `anchor` (root coordinates), showing `style`; every choice goes
    // to `changed`, and `closed` is told once when the popover closes itself.
    virtual std::unique_ptr<SnowmanPopoverWindow> openSnowmanPopover(const SnowmanStyle& style, const Rect& anchor,
                                                                     std::function<void(const SnowmanStyle&)> changed,
                                                                     std::function<void()> closed) = 0;
    // Registers the notification handlers; called once, by the stage's creation.
    virtual void observe(Observers observers) = 0;
    // A named stage's time for the render-timing recorder, when the process has one.
    virtual void recordStage(const char* /*name*/, double /*milliseconds*/) {}
};

}  // namespace quill
