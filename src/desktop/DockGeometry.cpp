/*
 * Turns the window list into a Dock frame and that frame into a ledge, keeping no state between
 * calls. dockFrame filters the entries with candidates and tests them with visibleFrame; the
 * fallback strips go through the same tests, but only when no panel passes. World y grows
 * downward, so maxY is the bottom edge.
 */
#include "desktop/DockGeometry.h"

#include <algorithm>
#include <cmath>

namespace quill::DockGeometry {

std::optional<Rect> visibleFrame(const std::vector<Rect>& candidates, const std::vector<Rect>& displays) {
    for (const Rect& c : candidates) {
        if (c.isNull() || !c.isFinite()) continue;
        for (const Rect& d : displays) {
            const Rect i = c.intersection(d);
            if (i.isNull()) continue;
            // A candidate 1000 wide needs 800 of that on this display, so one split evenly across
            // two screens matches neither.
            if (!(i.width() >= displayShare * c.width() && i.height() >= displayShare * c.height())) continue;
            // Size and edge distance use the unclipped candidate: a maxY of 1060 on a display
            // ending at 1080 is 20 off and passes.
            const bool bottom = c.width() >= minimumLength && minimumThickness <= c.height() &&
                                c.height() <= maximumThickness && std::abs(d.maxY() - c.maxY()) <= edgeTolerance;
            const bool side = c.height() >= minimumLength && minimumThickness <= c.width() &&
                              c.width() <= maximumThickness &&
                              std::min(std::abs(c.minX() - d.minX()), std::abs(d.maxX() - c.maxX())) <= edgeTolerance;
            if (bottom || side) return i;
        }
    }
    return std::nullopt;
}

std::vector<Rect> candidates(const std::vector<WindowListEntry>& entries, std::optional<std::int32_t> ownPid) {
    std::vector<Rect> result;
    for (const auto& e : entries) {
        if (e.layer != WindowListEntry::dockLayer) continue;
        if (ownPid && e.ownerPid == ownPid) continue;
        if (!(e.alpha > minimumAlpha)) continue;
        result.push_back(e.bounds);
    }
    return result;
}

std::vector<Rect> reservedStrips(const std::vector<Screen>& screens) {
    std::vector<Rect> strips;
    for (const auto& screen : screens) {
        const Rect frame = screen.frame.standardized();
        const Rect visible = screen.visibleFrame.intersection(frame);
        if (visible.isNull()) continue;
        if (frame.maxY() > visible.maxY()) {
            strips.emplace_back(frame.minX(), visible.maxY(), frame.width(), frame.maxY() - visible.maxY());
        }
        // Side strips span only the visible height, so they don't overlap the bottom strip.
        if (visible.minX() > frame.minX()) {
            strips.emplace_back(frame.minX(), visible.minY(), visible.minX() - frame.minX(), visible.height());
        }
        if (frame.maxX() > visible.maxX()) {
            strips.emplace_back(visible.maxX(), visible.minY(), frame.maxX() - visible.maxX(), visible.height());
        }
    }
    return strips;
}

std::optional<Rect> dockFrame(const std::vector<WindowListEntry>& entries, std::optional<std::int32_t> ownPid,
                              const std::vector<Rect>& displays, const std::vector<Rect>& fallbackStrips) {
    if (auto frame = visibleFrame(candidates(entries, ownPid), displays)) return frame;
    return visibleFrame(fallbackStrips, displays);
}

Ledge ledge(const Rect& frame) {
    // A frame from 100 to 900 gives a span from 104 to 896. Frames from visibleFrame are at least
    // 16 wide (80% of 20), so their span can't invert.
    return Ledge{Ledge::dockID, frame, {{frame.minX() + ledgeInset, frame.maxX() - ledgeInset}}, {}, true, false, {}};
}

}  // namespace quill::DockGeometry
