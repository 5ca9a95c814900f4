/*
 * Turns screens in root-window coordinates into a world-space list whose primary screen starts at
 * (0, 0), and derives rates and toolkit rectangles from it. layoutOrder settles which screens
 * count and which comes first; makeScreenLayout builds on that order, and the other functions rely
 * on the scales and rates it has cleaned up.
 */
#include "desktop/ScreenLayout.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace quill {

namespace {

// Two screens named "HDMI" become "HDMI" and "HDMI-2". The index is the position in the filtered
// order, not in the raw list.
std::string uniqueIdentifier(const std::string& name, std::size_t index, const std::set<std::string>& taken) {
    std::string base = name.empty() ? "display-" + std::to_string(index) : name;
    if (!taken.contains(base)) return base;
    for (std::size_t n = 2;; ++n) {
        std::string candidate = base + "-" + std::to_string(n);
        if (!taken.contains(candidate)) return candidate;
    }
}

}  // namespace

std::vector<std::size_t> layoutOrder(const std::vector<RawScreen>& raw, std::size_t primaryIndex) {
    std::vector<std::size_t> order;
    // If the index is out of range, or that screen is filtered out below, the first usable screen
    // in raw order becomes the primary.
    if (primaryIndex < raw.size()) order.push_back(primaryIndex);
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (i != primaryIndex) order.push_back(i);
    }
    std::erase_if(order, [&](std::size_t i) { return !raw[i].frame.isFinite() || raw[i].frame.isEmpty(); });
    return order;
}

ScreenLayout makeScreenLayout(const std::vector<RawScreen>& raw, std::size_t primaryIndex) {
    std::vector<const RawScreen*> ordered;
    for (std::size_t i : layoutOrder(raw, primaryIndex)) ordered.push_back(&raw[i]);

    ScreenLayout layout;
    if (ordered.empty()) return layout;
    const Rect primary = ordered.front()->frame.standardized();
    layout.primaryOrigin = primary.origin;

    std::set<std::string> taken;
    for (std::size_t i = 0; i < ordered.size(); ++i) {
        const RawScreen& s = *ordered[i];
        ScreenInfo info;
        info.identifier = uniqueIdentifier(s.name, i, taken);
        taken.insert(info.identifier);
        // With the primary at root x 1920, a screen at root x 0 gets world x -1920, so negative
        // coordinates are normal.
        info.frame = s.frame.standardized().offsetBy(-layout.primaryOrigin.x, -layout.primaryOrigin.y);
        Rect visible = s.visibleFrame.standardized();
        if (!visible.isFinite() || visible.isEmpty()) visible = s.frame.standardized();
        info.visibleFrame = visible.offsetBy(-layout.primaryOrigin.x, -layout.primaryOrigin.y);
        info.scale = std::isfinite(s.scale) && s.scale > 0 ? s.scale : 1.0;
        const double rate = s.refreshRate;
        if (std::isfinite(rate) && rate > 0) {
            // The unclamped rate is kept beside the clamped one: a report of 20 gives a
            // refreshRate of 30, yet heldFrameRate still sees the 20 and falls back to 60.
            info.reportedRate = rate;
            info.refreshRate = std::clamp(rate, ScreenInfo::minimumRate, ScreenInfo::maximumRate);
        } else {
            info.refreshRate = ScreenInfo::fallbackRate;
        }
        layout.screens.push_back(std::move(info));
    }
    return layout;
}

double heldFrameRate(const std::optional<ScreenInfo>& first) {
    // The negated comparison also turns away NaN. Past this test, 144 gives 120 and 75 stays 75.
    if (!first || !first->reportedRate || !(*first->reportedRate >= ScreenInfo::minimumRate)) {
        return ScreenInfo::fallbackRate;
    }
    return std::min(ScreenInfo::heldRateCeiling, first->refreshRate);
}

Rect toolkitRectFromRoot(const Rect& root, const ScreenInfo& screen, const ScreenLayout& layout) {
    const Rect screenRoot = layout.toRoot(screen.frame);
    const double k = screen.scale;
    // Only the offset from the screen's own corner is scaled; the corner stays put. With scale 2
    // and a screen at root x 1920, root x 2120 becomes 1920 + 200 / 2 = 2020. The scale must not
    // be 0.
    return Rect(screenRoot.minX() + (root.minX() - screenRoot.minX()) / k,
                screenRoot.minY() + (root.minY() - screenRoot.minY()) / k, root.width() / k, root.height() / k);
}

}  // namespace quill
