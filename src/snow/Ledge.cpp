/*
 * Works out which parts of an edge are open to snow and whether a point on it can be reached.
 * windowTopSpans starts from the edge within each usable area and uses subtract to cut away the
 * windows in front; contains and exposes then test positions against the stored spans and
 * occluders. Y grows downward, so minY is the top.
 */
#include "snow/Ledge.h"

#include <algorithm>

namespace quill {

// One span must hold the whole range: with spans 0 to 50 and 50 to 100, x 50 with margin 5 fails.
bool Ledge::contains(double x, double margin) const {
    for (const auto& span : visible) {
        if (span.lower <= x - margin && x + margin <= span.upper) return true;
    }
    return false;
}

bool Ledge::exposes(Point p, double margin) const {
    if (!contains(p.x, margin)) return false;
    return std::none_of(occluders.begin(), occluders.end(), [&](const Rect& r) { return r.contains(p); });
}

// The first matching area decides. With an area starting at 0, an edge at 5 gives 5.6, which is
// under 8, so the result is 5; an edge at 20 gives 20.6.
double Ledge::snowBaseline(double x) const {
    const double base = frame.minY() + 0.6;
    for (const auto& area : capAreas) {
        if (area.minX() <= x && x <= area.maxX() && area.minY() - 1 <= base && base < area.maxY()) {
            // Near the top of a usable area (a maximised window under the screen's top edge or a
            // top panel) the snow stays above the edge, where the area's edge hides it; lowered,
            // it would cover the window's title.
            return base < area.minY() + capReach ? frame.minY() : base;
        }
    }
    return base;
}

// Cutting 20 to 30 out of 0 to 100 leaves 0 to 20 and 30 to 100; a span wholly inside the range
// disappears.
std::vector<ClosedInterval> Ledge::subtract(ClosedInterval r, const std::vector<ClosedInterval>& spans) {
    std::vector<ClosedInterval> result;
    result.reserve(spans.size() + 1);
    for (const auto& s : spans) {
        if (r.upper <= s.lower || r.lower >= s.upper) {
            result.push_back(s);
            continue;
        }
        if (r.lower > s.lower) result.push_back({s.lower, r.lower});
        if (r.upper < s.upper) result.push_back({r.upper, s.upper});
    }
    return result;
}

std::vector<ClosedInterval> Ledge::windowTopSpans(const Rect& window, const std::vector<Rect>& usable,
                                                  const std::vector<Rect>& inFront) {
    std::vector<ClosedInterval> result;
    const double top = window.minY();
    for (const auto& area : usable) {
        if (!(top >= area.minY() - 1 && area.maxY() > top)) continue;
        const double lo = std::max(window.minX() + 10, area.minX());
        const double hi = std::min(area.maxX(), window.maxX() - 10);
        if (!(lo < hi)) continue;
        std::vector<ClosedInterval> spans{{lo, hi}};
        for (const auto& r : inFront) {
            // A window in front still cuts the edge when it starts up to 3 pt below it, but not
            // when it ends exactly at it.
            if (!(r.minY() <= top + 3 && r.maxY() > top)) continue;
            spans = subtract({r.minX(), r.maxX()}, spans);
            if (spans.empty()) break;
        }
        for (const auto& s : spans) {
            // For a window from 0 to 200 with another from 50 to 180 in front, 10 to 50 stays and
            // 180 to 190 is dropped as too short.
            if (s.upper - s.lower > 12) result.push_back(s);
        }
    }
    return result;
}

}  // namespace quill
