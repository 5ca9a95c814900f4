/*
 * Turns a window list and its surroundings into the ledges that snow can lie on. windowLedges()
 * walks the list from the front and collects the bounds it has passed, so each window ledge is cut
 * only by windows before it; the order of the entries therefore matters. The complete collection
 * then cuts the screen bottoms. dockFrame() serves twice, for the Dock's own ledge and as an
 * occluder of the bottoms.
 */
#include "desktop/WindowLedges.h"

#include <algorithm>
#include <unordered_set>

#include "desktop/DockGeometry.h"

namespace quill {
namespace {

using W = WindowLedges;

bool onSomeDisplay(const Rect& bounds, const std::vector<Rect>& displays) {
    return std::any_of(displays.begin(), displays.end(), [&](const Rect& d) { return bounds.intersects(d); });
}

Ledge screenBottomLedge(const Rect& d, std::uint32_t index, const std::vector<Rect>& occluders) {
    const double top = d.maxY() - W::screenBottomHeight;
    std::vector<ClosedInterval> spans;
    // A display too narrow for the insets has nowhere for bottom snow to lie.
    if (d.minX() + W::screenBottomInset < d.maxX() - W::screenBottomInset) {
        // A display from x = 0 to 1920 gets the span 6 to 1914.
        spans.push_back({d.minX() + W::screenBottomInset, d.maxX() - W::screenBottomInset});
    }
    for (const Rect& o : occluders) {
        // On a display ending at y = 1080 the ledge top is 1078, so windows reaching y = 1066 or
        // lower cut it. The second test leaves out windows that lie wholly below this display. No
        // horizontal test is needed: the cut margin is smaller than the inset, so a window ending
        // at the display's side edge misses the span.
        if (o.maxY() >= top - W::screenBottomReach && d.maxY() > o.minY()) {
            spans = Ledge::subtract({o.minX() - W::screenBottomCutMargin, o.maxX() + W::screenBottomCutMargin}, spans);
        }
    }
    return Ledge{Ledge::screenBottomID(index),
                 {d.minX(), top, d.width(), W::screenBottomHeight},
                 std::move(spans),
                 occluders,
                 false,
                 true,
                 {}};
}

}  // namespace

std::optional<Rect> dockFrame(const std::vector<WindowListEntry>& entries, const LedgeSurroundings& surroundings) {
    // A named empty list lets the choice below bind by reference instead of copying the strips.
    static const std::vector<Rect> none;
    const auto& strips = surroundings.options.christmas ? surroundings.reservedStrips : none;
    return DockGeometry::dockFrame(entries, surroundings.ownPid, surroundings.displays, strips);
}

std::optional<std::vector<Ledge>> windowLedges(const std::optional<std::vector<WindowListEntry>>& entries,
                                               const LedgeSurroundings& s, std::optional<std::int32_t> excludingOwner) {
    // Only an unreadable list ends here; an empty one can still yield the Dock and screen bottoms.
    if (!entries) return std::nullopt;
    std::vector<Ledge> result;
    std::vector<Rect> inFront;
    std::unordered_set<LedgeID> used;

    for (const auto& e : *entries) {
        // Skipping before the push to inFront means these windows hide nothing either.
        if (excludingOwner && e.ownerPid == excludingOwner) continue;
        if (e.layer != WindowListEntry::normalLayer) continue;
        const Rect bounds = e.bounds.standardized();
        if (bounds.isEmpty() || !bounds.isFinite()) continue;
        // The negated comparison also rejects a NaN alpha.
        if (!(e.alpha > W::alphaFloor)) continue;

        // Ledge ids must be unique and stay clear of the Dock's and the screen bottoms'.
        const bool usableID = e.number < W::firstSyntheticID && !used.contains(e.number);
        if (usableID && bounds.width() >= W::minimumWidth && bounds.height() >= W::minimumHeight &&
            onSomeDisplay(bounds, s.displays)) {
            // A top edge at y = 500 gives a band from 410 to 514. It only selects the occluders
            // stored with the ledge; the visible spans are cut by the full inFront list.
            const Rect band{bounds.minX(), bounds.minY() - W::occluderReachAbove, bounds.width(),
                            W::occluderBandHeight};
            std::vector<Rect> occluders;
            for (const Rect& r : inFront) {
                if (r.intersects(band)) occluders.push_back(r);
            }
            result.push_back(Ledge{e.number, bounds, Ledge::windowTopSpans(bounds, s.usable, inFront),
                                   std::move(occluders), false, false, s.usable});
            used.insert(e.number);
        }
        // Windows too small or off every display carry no snow but still hide what lies behind them.
        inFront.push_back(bounds);
    }

    const SnowOptions& o = s.options;
    if (o.christmas && o.dockSnow && o.accumulation) {
        if (auto frame = dockFrame(*entries, s)) result.push_back(DockGeometry::ledge(*frame));
    }

    if (o.bottomSnow && o.accumulation) {
        std::vector<Rect> occluders;
        // This does not depend on dockSnow: a Dock without snow of its own still cuts the screen
        // bottoms.
        if (auto frame = dockFrame(*entries, s)) occluders.push_back(*frame);
        occluders.insert(occluders.end(), inFront.begin(), inFront.end());
        for (std::size_t i = 0; i < s.displays.size(); ++i) {
            // The id comes from the display's position in the list, so reordering the displays
            // changes which bottom an id names.
            result.push_back(screenBottomLedge(s.displays[i], static_cast<std::uint32_t>(i), occluders));
        }
    }
    return result;
}

bool holdsDock(const std::optional<std::vector<Ledge>>& ledges) {
    return ledges && std::any_of(ledges->begin(), ledges->end(), [](const Ledge& l) { return l.isDock; });
}

}  // namespace quill
