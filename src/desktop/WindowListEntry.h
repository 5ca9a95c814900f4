#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/Geometry.h"

namespace quill {

// One window of the desktop's window list. Lists hold the front-most window first.
struct WindowListEntry {
    // Layers order windows the way the snow sees them: only normal-layer windows carry snow and hide
    // the windows behind them; Dock candidates live on their own layer.
    static constexpr int normalLayer = 0;
    static constexpr int floatingLayer = 3;  // tool palettes, splash screens, our own overlay windows
    static constexpr int dockLayer = 20;     // panels at a screen edge
    static constexpr int popUpLayer = 101;   // menus, tooltips, notifications, unmanaged windows

    // The client window's id; stable while the window manager reparents or restacks it.
    std::uint32_t number = 0;
    // The outer frame the user sees, window manager decorations included, in world space.
    Rect bounds;
    int layer = normalLayer;
    std::optional<std::int32_t> ownerPid;
    std::string ownerName;
    std::string title;
    // 0...1; windows that declare no opacity are opaque.
    double alpha = 1;

    bool operator==(const WindowListEntry&) const = default;
};

}  // namespace quill
