#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "desktop/WindowListEntry.h"
#include "platform/core/Geometry.h"
#include "snow/Ledge.h"
#include "snow/SnowOptions.h"

namespace quill {

// Everything besides the window list that the desktop's ledges are built from.
struct LedgeSurroundings {
    // The scene's displays (full screen frames, world space): a window on none of them carries no
    // snow, and each has a screen-bottom ledge.
    std::vector<Rect> displays;
    // Each screen's visible frame in world space, in screen order: where window tops may hold snow.
    std::vector<Rect> usable;
    SnowOptions options;
    // This process: its panels are never the Dock.
    std::optional<std::int32_t> ownPid;
    // Strips the screens reserve at their edges (DockGeometry::reservedStrips), used for the Dock
    // when no panel qualifies. Pass them only after the user opted in to Dock detection; they count
    // only while Christmas mode is on, as the Dock found that way serves the Christmas stage.
    std::vector<Rect> reservedStrips;
};

// Tuning of the ledges built from the window list.
struct WindowLedges {
    // A window this transparent neither holds snow nor hides the windows behind it.
    static constexpr double alphaFloor = 0.05;
    static constexpr double minimumWidth = 108;
    static constexpr double minimumHeight = 70;
    // Windows in front that reach into this band above (and just below) a top edge hide its snow.
    static constexpr double occluderReachAbove = 90;
    static constexpr double occluderBandHeight = 104;
    // A screen-bottom ledge is this tall at the display's bottom edge, inset this far at each end.
    static constexpr double screenBottomHeight = 2;
    static constexpr double screenBottomInset = 6;
    // Windows whose bottom edge comes within this of a screen-bottom ledge cut it...
    static constexpr double screenBottomReach = 12;
    // ...with this much to spare on each side.
    static constexpr double screenBottomCutMargin = 4;
    // No window number reaches this; ids from here up belong to the Dock and the screen bottoms.
    static constexpr LedgeID firstSyntheticID = 0xFFFFFFEFu;
};

// The Dock's frame for a window list as the ledges see it (Christmas mode gates the fallback strips).
std::optional<Rect> dockFrame(const std::vector<WindowListEntry>& entries, const LedgeSurroundings& surroundings);

// The ledges of a window list (front-most window first): window ledges front to back, then the Dock
// ledge when Christmas mode, Dock snow and accumulation are on, then the screen-bottom ledges in
// display order when screen-bottom snow and accumulation are on. Windows of excludingOwner are left
// out entirely. std::nullopt when there is no window list; the Dock is then not visible either.
std::optional<std::vector<Ledge>> windowLedges(const std::optional<std::vector<WindowListEntry>>& entries,
                                               const LedgeSurroundings& surroundings,
                                               std::optional<std::int32_t> excludingOwner = std::nullopt);

// Whether a built ledge list holds the Dock: the overlay's dockVisible.
bool holdsDock(const std::optional<std::vector<Ledge>>& ledges);

}  // namespace quill
