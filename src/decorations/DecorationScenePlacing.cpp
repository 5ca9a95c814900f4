/*
 * Adds new decorations and turns stored places into points on screen. Adding picks a grid slot
 * from the number of items already there, stores the point as a fraction of the display or an
 * offset into the window, and checks the item before anything changes. Reading goes the other way:
 * position() rebuilds the anchor and keeps its box inside the allowed area, and hitTest() relies
 * on it, so both agree on where an item lies.
 */
#include <algorithm>
#include <cmath>

#include "decorations/DecorationGeometry.h"
#include "decorations/DecorationScene.h"

namespace quill {

namespace {

bool usable(const Rect& r) { return r.isFinite() && !r.isEmpty(); }

// Raised to lo, then lowered to hi; NaN becomes lo.
double clampAnchor(double value, double lo, double hi) {
    if (!(value >= lo)) value = lo;
    return std::min(value, hi);
}

struct Grid {
    int columns = 1;
    double spacing = 0;
};

Grid gridFor(double width) {
    const double q = (width - DecorationScene::Placing::gridPitchBase) / DecorationScene::Placing::gridPitch;
    // A width that gives no finite column count gets one column.
    if (!std::isfinite(q)) return {};
    const auto c = clampToInteger(q, 0, DecorationScene::Placing::gridMostColumns);
    // One column needs no spacing, and returning here keeps c - 1 below from being zero.
    if (c < 2) return {};
    // A width of 380 gives 3 columns spaced (380 - 130) / 2 = 125. On a display they stand at 65,
    // 190 and 315, with 65 pt left over at the right.
    return {static_cast<int>(c),
            std::max((width - DecorationScene::Placing::gridSpacingInset) / static_cast<double>(c - 1),
                     DecorationScene::Placing::gridMinSpacing)};
}

}  // namespace

std::optional<Uuid> DecorationScene::place(DecorationKind kind, int display, std::optional<Point> at,
                                           const std::vector<Rect>& displays, std::optional<std::uint32_t> windowID,
                                           std::optional<Rect> windowFrame) {
    if (capacityUsed() >= limit || displays.empty()) return std::nullopt;
    // One unusable display refuses the call, even when it is not the target.
    if (!std::all_of(displays.begin(), displays.end(), usable)) return std::nullopt;

    const int count = static_cast<int>(displays.size());
    const int d = std::clamp(display, 0, count - 1);
    const Rect& D = displays[static_cast<std::size_t>(d)];

    // Counts the items sharing both display and window; that count is the next slot number. For a
    // desktop item both window ids are empty and match.
    int siblings = 0;
    for (const DecorationItem& item : items()) {
        if (displayIndex(item, count) == d && item.windowID == windowID) ++siblings;
    }

    const Grid grid = gridFor(windowFrame ? windowFrame->width() : D.width());
    // With 6 columns and 7 siblings this gives column 1, row 1: a light string goes 155 pt below
    // the display's top, another kind 145 pt above its bottom. On a window the row is not used, so
    // slots repeat along the top edge.
    const int column = siblings % grid.columns;
    const int row = siblings / grid.columns;

    Point p;
    if (at) {
        p = *at;
    } else if (!windowFrame) {
        p.x = D.minX() + Placing::gridFirstColumn + column * grid.spacing;
        p.y = kind == DecorationKind::lights ? D.minY() + Placing::gridLightsTop + Placing::gridLightsRow * row
                                             : D.maxY() - Placing::gridBottom - Placing::gridRow * row;
    } else {
        p.x = windowFrame->minX() + Placing::gridWindowFirstColumn + column * grid.spacing;
        p.y = windowFrame->minY();
    }
    if (!p.isFinite()) return std::nullopt;

    const Point fraction = displayFraction(D, p);
    DecorationItem item{.kind = kind, .displayIndex = d, .x = fraction.x, .y = fraction.y, .windowID = windowID};
    // A window id given without a frame leaves the offset unset, and position() then takes the
    // middle of the window.
    if (windowFrame) item.windowOffset = p.x - windowFrame->minX();
    if (static_cast<std::size_t>(d) < displayIdentifiers_.size()) item.displayID = displayIdentifiers_[d];
    if (!item.isValid()) return std::nullopt;

    const Uuid id = item.id;
    std::vector<DecorationItem> next = items();
    next.push_back(std::move(item));
    setItems(std::move(next));
    // Selected after the list is stored, so an observer of the selection can already find the
    // item.
    selectedID_.set(id);
    save();
    return id;
}

std::optional<Point> DecorationScene::position(const DecorationItem& item, const std::vector<Rect>& displays,
                                               const WindowFrames& windows) const {
    const Rect box = DecorationArtwork::bounds(item, {0, 0});
    if (item.windowID) {
        const auto it = windows.find(*item.windowID);
        if (it == windows.end() || !it->second.isFinite()) return std::nullopt;
        const Rect& W = it->second;
        const double offset = item.windowOffset.value_or(W.width() / 2);
        // The limits are for the anchor, so the box's reach to either side is taken off. A box
        // from -30 to 30 in a window from 100 to 500 may have its anchor from 142 to 458; a stored
        // offset of 10 shows at 142.
        const double lowest = W.minX() + Placing::windowMargin - box.minX();
        const double highest = W.maxX() - Placing::windowMargin - box.maxX();
        // When the box is too wide for both margins the limits cross, and the box is centred on
        // the window instead.
        const double x = highest >= lowest ? clampAnchor(W.minX() + offset, lowest, highest) : W.midX() - box.midX();
        return Point{x, W.minY()};
    }

    const auto index = displayIndex(item, static_cast<int>(displays.size()));
    if (!index) return std::nullopt;
    const Rect& D = displays[static_cast<std::size_t>(*index)];
    if (!usable(D)) return std::nullopt;
    const Rect F = stage_.frame(D);

    Point anchor;
    const double lowX = F.minX() - box.minX();
    const double highX = F.maxX() - box.maxX();
    // The fraction is of the whole display while the limits come from the usable frame. The stored
    // x is not changed, so an item pushed aside returns to its place once the frame grows again.
    anchor.x = highX >= lowX ? clampAnchor(D.minX() + D.width() * item.x, lowX, highX) : F.midX();
    const double lowY = F.minY() - box.minY();
    const double highY = F.maxY() - box.maxY();
    anchor.y = highY >= lowY ? clampAnchor(D.minY() + D.height() * item.y, lowY, highY) : F.midY();
    return anchor;
}

std::optional<Uuid> DecorationScene::hitTest(Point point, const std::vector<Rect>& displays,
                                             const WindowFrames& windows) const {
    const auto& list = items();
    // Walks from the last item, the topmost, so the first hit is the one lying over the others.
    // Items without a position cannot be hit.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        const auto anchor = position(*it, displays, windows);
        if (!anchor) continue;
        const Rect box = DecorationArtwork::bounds(*it, *anchor).insetBy(-Placing::hitMargin, -Placing::hitMargin);
        if (box.contains(point)) return it->id;
    }
    return std::nullopt;
}

std::optional<DecorationItem> DecorationScene::selected() const {
    if (!selectedID()) return std::nullopt;
    const auto index = indexOf(*selectedID());
    if (!index) return std::nullopt;
    // Returns a copy, which moveSelected goes on using while the list is replaced.
    return items()[*index];
}

}  // namespace quill
