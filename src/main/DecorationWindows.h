#pragma once

#include <memory>
#include <string>

#include "desktop/DesktopOverlayPlatform.h"

namespace quill {

// The decoration windows on X11. Both kinds are managed by the window manager, so that its
// layers put them where they belong: "behind apps" is the keep-below layer, over the desktop
// (a file manager's desktop window included) and under every application window; "in front" is
// the keep-above layer, over the applications and under the snow windows, which the window
// manager does not stack. Changing the layer is a request to the window manager, never a hide.

// A click-through background window over one screen.
std::unique_ptr<DecorationBackground> openDecorationBackground(const ScreenInfo& screen, const ScreenLayout& layout,
                                                               const SnowScene& scene, double opacity,
                                                               DecorationLevel level);

// An edit panel: takes the mouse only over its input area, the keyboard after a press on it.
std::unique_ptr<DecorationPanel> makeDecorationPanelWindow(DecorationPanel::Role role,
                                                           const std::string& accessibleName,
                                                           DecorationPanel::Handlers handlers);

}  // namespace quill
