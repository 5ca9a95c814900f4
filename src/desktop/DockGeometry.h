#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "desktop/WindowListEntry.h"
#include "platform/core/Geometry.h"
#include "snow/Ledge.h"

namespace quill {

// Finding the Dock: the panel at a screen's bottom or side edge. Candidates are the panels of
// other processes in the window list; for docks that the desktop shell draws without a window of
// their own, the strips the screens reserve at their edges stand in (after the user opts in).
// Pure functions: the window list and the screens come in as parameters.
namespace DockGeometry {

// A panel this transparent is no Dock.
inline constexpr double minimumAlpha = 0.2;
// Share of a candidate's width and height that must lie on one display.
inline constexpr double displayShare = 0.8;
// A Dock is at least this long...
inline constexpr double minimumLength = 100;
// ...and between these two thick.
inline constexpr double minimumThickness = 20;
inline constexpr double maximumThickness = 200;
// Its outer edge lies within this of the display's edge.
inline constexpr double edgeTolerance = 32;
// The Dock ledge's span stops this short of each end.
inline constexpr double ledgeInset = 4;

// One screen as the desktop reports it, in world space.
struct Screen {
    Rect frame;
    Rect visibleFrame;  // without the strips the panels reserve
    bool operator==(const Screen&) const = default;
};

// The Dock's frame among the candidates, clipped to the display it sits on: the first candidate
// lying mostly on one display as a bottom Dock (long, flush with the bottom edge) or a side Dock
// (tall, flush with the left or right edge). std::nullopt when none passes.
std::optional<Rect> visibleFrame(const std::vector<Rect>& candidates, const std::vector<Rect>& displays);

// The bounds of the panels in the list, front to back: windows on the Dock layer, not of ownPid,
// and not nearly transparent.
std::vector<Rect> candidates(const std::vector<WindowListEntry>& entries, std::optional<std::int32_t> ownPid);

// The strips each screen reserves at its bottom, left and right edges (its frame minus its
// visible frame), in screen order. The top strip is the menu bar's place, never a Dock.
std::vector<Rect> reservedStrips(const std::vector<Screen>& screens);

// The Dock's frame: a panel of the window list, else one of the fallback strips (pass none unless
// the user opted in).
std::optional<Rect> dockFrame(const std::vector<WindowListEntry>& entries, std::optional<std::int32_t> ownPid,
                              const std::vector<Rect>& displays, const std::vector<Rect>& fallbackStrips);

// The Dock ledge over a Dock frame.
Ledge ledge(const Rect& frame);

}  // namespace DockGeometry
}  // namespace quill
