#pragma once

#include <vector>

#include "platform/core/Geometry.h"

namespace quill {

// What the desktop host knows of the usable parts of the screens and where the Dock lies, in
// world space. Answers which rectangle of a display decorations and visitors may use.
struct DesktopStage {
    static constexpr double edgeMargin = 12;
    static constexpr double raisedBottomMargin = 6;
    static constexpr double raisedBottomTolerance = 4;
    static constexpr double dockEdgeTolerance = 8;

    // Each screen's visible frame, in screen order.
    std::vector<Rect> usableFrames;
    // The Dock's frame when known (at most one in practice).
    std::vector<Rect> dockFrames;

    bool operator==(const DesktopStage&) const = default;

    // The usable rectangle on a display (a screen's full frame): the largest visible piece on it,
    // kept 12 pt from its edges (6 pt above a raised bottom or a bottom Dock, 12 pt beside a side
    // Dock). Never of negative or NaN size.
    Rect frame(const Rect& display) const;
};

}  // namespace quill
