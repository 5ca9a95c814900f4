#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "desktop/DesktopOverlayPlatform.h"

namespace quill {

// Where a restack puts a window: right above or below the sibling, or without one at the top
// (above) or the bottom (below) of the root's children.
struct StackPlace {
    enum class Mode { above, below };
    std::optional<std::uint32_t> sibling;
    Mode mode = Mode::above;
    bool operator==(const StackPlace&) const = default;
};

// The root's stacking as the decision needs it. Windows of ours are the visible ones only.
struct StackingView {
    std::vector<std::uint32_t> children;        // the root's children, bottom to top
    std::vector<std::uint32_t> snowWindows;     // our snow windows
    std::vector<std::uint32_t> desktopWindows;  // top levels holding a desktop (a file manager's icons)
    std::vector<std::uint32_t> backgrounds;     // our decoration backgrounds
    std::vector<std::uint32_t> ownWindows;      // every top level of ours
};

// Where one of our unmanaged windows belongs at `level`. Behind apps: right over the highest
// desktop window, else at the bottom; its edit panels over the highest background as well. In
// front: right under the lowest snow window, else at the top; its edit panels at the top.
StackPlace stackingPlace(std::uint32_t window, DecorationLevel level, const StackingView& view);

// Whether `window` already sits at `place`, with nothing but our own windows between it and the
// sibling (or the end of the stack): ours in between count as in place, so two of our windows
// wanting the same place do not take turns. False when the window or the sibling is not stacked.
bool alreadyPlaced(std::uint32_t window, const StackPlace& place, const StackingView& view);

}  // namespace quill
