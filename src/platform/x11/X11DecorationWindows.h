#pragma once

#include <cstdint>
#include <vector>

#include "platform/x11/X11InputShape.h"
#include "platform/x11/X11StackingDecision.h"

namespace quill::x11 {

// The server side of our unmanaged decoration windows, over the application's own connection; each
// does nothing (or answers empty) without one. Main thread only.

// The root's children, bottom to top.
std::vector<std::uint32_t> rootChildren();
// Top levels (the window manager's frames) of the clients that hold a desktop, a file manager's
// icons, as of the latest stacking change (RootChangeLog): read again only after one.
const std::vector<std::uint32_t>& desktopWindows();
// Puts the window at `place`.
void restack(std::uint32_t window, const StackPlace& place);
// Replaces the window's input shape; none takes no input.
void setInputShape(std::uint32_t window, const std::vector<ShapeRect>& rects);

}  // namespace quill::x11
