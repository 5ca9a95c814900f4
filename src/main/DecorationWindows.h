#pragma once

#include <functional>
#include <memory>
#include <string>

#include "desktop/DesktopOverlayPlatform.h"

namespace quill {

// The decoration windows on X11. Both kinds are unmanaged, like the snow windows: a window
// manager's frame would take the clicks that the windows' input shapes let through. They stack
// themselves instead: "behind apps" right over the desktop (over a file manager's desktop window,
// when there is one) and under every application window; "in front" over the applications, the
// backgrounds under the snow. Changing between the two restacks a window, never hides it.

// A click-through background window over one screen.
std::unique_ptr<DecorationBackground> openDecorationBackground(const ScreenInfo& screen, const ScreenLayout& layout,
                                                               const SnowScene& scene, double opacity,
                                                               DecorationLevel level);

// An edit panel: takes the mouse only where its picture is drawn within its input area, the
// keyboard after a press on it. It casts no compositor shadow and stacks where it is told.
std::unique_ptr<DecorationPanel> makeDecorationPanelWindow(DecorationPanel::Role role,
                                                           const std::string& accessibleName,
                                                           DecorationPanel::Handlers handlers);

// The dress-up popover of a snowman beside `anchor` (root coordinates).
std::unique_ptr<SnowmanPopoverWindow> openSnowmanPopoverWindow(const SnowmanStyle& style, const Rect& anchor,
                                                               std::function<void(const SnowmanStyle&)> changed,
                                                               std::function<void()> closed);

}  // namespace quill
