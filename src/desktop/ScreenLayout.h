#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/core/Geometry.h"

namespace quill {

// A screen as the X server reports it, in root-window coordinates.
struct RawScreen {
    std::string name;
    Rect frame;
    Rect visibleFrame;
    double refreshRate = 0;  // 0 or NaN when the screen reports none
    double scale = 1;        // device pixels per toolkit unit
    bool operator==(const RawScreen&) const = default;
};

// A screen in world space: the primary screen's top-left is the origin, y grows downward.
struct ScreenInfo {
    std::string identifier;  // never empty, unique within one list
    Rect frame;
    Rect visibleFrame;
    double refreshRate = 60;             // clamped to minimumRate...maximumRate
    std::optional<double> reportedRate;  // what the screen said, when it said anything usable
    double scale = 1;                    // device pixels per toolkit unit on this screen
    bool operator==(const ScreenInfo&) const = default;

    static constexpr double minimumRate = 30;
    static constexpr double maximumRate = 240;
    static constexpr double fallbackRate = 60;
    static constexpr double heldRateCeiling = 120;
};

struct ScreenLayout {
    std::vector<ScreenInfo> screens;  // primary first
    Point primaryOrigin;              // root coordinates of the primary screen's top-left
    bool operator==(const ScreenLayout&) const = default;

    // Root coordinates to world space and back.
    Point toWorld(Point root) const { return {root.x - primaryOrigin.x, root.y - primaryOrigin.y}; }
    Rect toRoot(const Rect& world) const { return world.offsetBy(primaryOrigin.x, primaryOrigin.y); }
};

// Indices into `raw` in the layout's order: the primary first, unusable frames left out.
std::vector<std::size_t> layoutOrder(const std::vector<RawScreen>& raw, std::size_t primaryIndex);

// Builds the world-space list: the screen at `primaryIndex` moves to the front and gives the
// origin; empty names become "display-<index>" and repeated ones get a suffix; rates are clamped.
// Screens with an empty or non-finite frame are left out.
ScreenLayout makeScreenLayout(const std::vector<RawScreen>& raw, std::size_t primaryIndex);

// The frame rate while the mouse button is held: 120, or the screen's rate when lower; 60 when
// there is no screen or it reports no rate or one below 30.
double heldFrameRate(const std::optional<ScreenInfo>& first);

// A root rectangle of one screen in toolkit units.
Rect toolkitRectFromRoot(const Rect& root, const ScreenInfo& screen, const ScreenLayout& layout);

}  // namespace quill
