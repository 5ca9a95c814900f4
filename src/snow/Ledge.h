#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Geometry.h"

namespace quill {

using LedgeID = std::uint32_t;

// One surface snow settles on: a window's top edge, the Dock's top edge or a screen's bottom.
// Pure geometry: where the edge is, which stretches of it are open to the sky and what lies in
// front of it. The snow itself lives in the ledge's powder bed.
struct Ledge {
    // Synthetic ids sit at the top of the 32-bit range, where no window numbers occur.
    static constexpr LedgeID dockID = 0xFFFFFFFFu;
    static constexpr LedgeID screenBottomID(std::uint32_t displayIndex) { return 0xFFFFFFFEu - displayIndex; }

    LedgeID id = 0;
    Rect frame;
    std::vector<ClosedInterval> visible;
    std::vector<Rect> occluders;
    bool isDock = false;
    bool isScreenBottom = false;
    // The screens' usable areas; snow is drawn only inside them, so the snow of an edge at the top
    // of one (a maximised window) stays out of sight rather than over the window's title.
    std::vector<Rect> capAreas;

    bool operator==(const Ledge&) const = default;

    // Some visible interval holds the whole range x - margin ... x + margin.
    bool contains(double x, double margin) const;
    // contains(p.x, margin) and no occluder contains p.
    bool exposes(Point p, double margin) const;
    // Edges this close under the top of a usable area keep their snow above the edge.
    static constexpr double capReach = 8;

    // The y of the floor the snow of this ledge is drawn on at x: a little over the top edge, or
    // exactly on it just under the top of a usable area; never inside the window.
    double snowBaseline(double x) const;

    // The visible intervals of a window's top edge: inset 10 pt at each end, within a usable area
    // holding the edge, minus the windows in front that cover it; pieces of 12 pt or less dropped.
    static std::vector<ClosedInterval> windowTopSpans(const Rect& window, const std::vector<Rect>& usable,
                                                      const std::vector<Rect>& inFront);
    // The spans with the range cut out, in order; touching is not overlapping.
    static std::vector<ClosedInterval> subtract(ClosedInterval range, const std::vector<ClosedInterval>& spans);
};

}  // namespace quill
