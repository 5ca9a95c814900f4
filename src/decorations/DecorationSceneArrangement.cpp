/*
 * Lays out decorations automatically, undoes the last such layout, and fills a demonstration scene
 * with scaled copies. Arranging reads sizes and membership from one copy of the items and writes
 * new places into a second, so a group that does not fit simply stays as it was. Both copies are
 * then kept as the undo pair, and undoing works only while the live items still equal the second
 * one. Changes go out through setItems before save.
 */
#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "decorations/DecorationGeometry.h"
#include "decorations/DecorationScene.h"

namespace quill {

namespace {

// The first raster step k >= from with origin + k * step >= limit: the first left edge clear of a
// box ending at `limit`. Counted up from below so rounding never skips a step.
long long firstStepAtOrPast(double origin, double step, double limit, long long from) {
    // With origin 0, step 12, limit 50 and from 1, the start is 4 - 1 = 3; 36 and 48 fall short,
    // so the result is 5 (at 60).
    long long k = std::max(from, static_cast<long long>(std::floor((limit - origin) / step)) - 1);
    while (origin + static_cast<double>(k) * step < limit) ++k;
    return k;
}

// Packs the boxes (at the origin) into F, in order, row by row: from the top for light strings,
// from the bottom for the rest. The anchors, or nothing when one does not fit.
std::optional<std::vector<Point>> pack(const std::vector<const DecorationItem*>& order, const Rect& F) {
    const double step = DecorationScene::Arrangement::raster;
    const double clearance = DecorationScene::Arrangement::clearance;
    std::vector<Rect> grown;  // placed boxes grown by the clearance
    std::vector<Point> anchors;
    for (const DecorationItem* item : order) {
        // Measured with the anchor at the origin, so B.minX() and B.minY() are the box's offset
        // from its anchor. Subtracting them below turns the chosen corner back into an anchor.
        const Rect B = DecorationArtwork::bounds(*item, {0, 0});
        const double w = B.width();
        const double h = B.height();
        // One item too large for the area fails the whole group, and arrange then moves none of
        // its members.
        if (F.width() < w || F.height() < h) return std::nullopt;
        const bool lights = item->kind == DecorationKind::lights;
        std::optional<Rect> taken;
        // Each item starts again at row 0, so a small one can still fill a gap beside boxes placed
        // earlier.
        for (long long row = 0; !taken && static_cast<double>(row) * step <= F.height() - h; ++row) {
            const double s = static_cast<double>(row) * step;
            const double top = lights ? F.minY() + s : F.maxY() - h - s;
            long long column = 0;
            while (F.minX() + static_cast<double>(column) * step + w <= F.maxX()) {
                const Rect candidate(F.minX() + static_cast<double>(column) * step, top, w, h);
                // Only the placed boxes are grown, so neighbours keep 8 pt between them, not 16. A
                // 40 pt box at the left edge blocks up to 48, and the next box in that row can
                // start at step 4, exactly 48.
                const auto blocker =
                    std::find_if(grown.begin(), grown.end(), [&](const Rect& g) { return g.intersects(candidate); });
                if (blocker == grown.end()) {
                    taken = candidate;
                    break;
                }
                // Every left edge before the blocker's right edge meets it too.
                column = firstStepAtOrPast(F.minX(), step, blocker->maxX(), column + 1);
            }
        }
        if (!taken) return std::nullopt;
        grown.push_back(taken->insetBy(-clearance, -clearance));
        anchors.push_back({taken->minX() - B.minX(), taken->minY() - B.minY()});
    }
    return anchors;
}

}  // namespace

void DecorationScene::arrange(const std::vector<Rect>& displays, const WindowFrames& windows) {
    if (displays.empty()) return;
    const std::vector<DecorationItem> before = items();
    std::vector<DecorationItem> work = before;
    long long arranged = 0;
    long long kept = 0;

    std::set<std::uint32_t> windowIDs;
    for (const DecorationItem& item : before) {
        if (item.windowID) windowIDs.insert(*item.windowID);
    }
    for (const std::uint32_t windowID : windowIDs) {
        std::vector<std::size_t> members;
        for (std::size_t i = 0; i < before.size(); ++i) {
            if (before[i].windowID == windowID) members.push_back(i);
        }
        const auto n = static_cast<long long>(members.size());
        const auto frame = windows.find(windowID);
        if (frame == windows.end()) {
            kept += n;
            continue;
        }
        const Rect& W = frame->second;
        double total = Arrangement::windowGap * static_cast<double>(n - 1);
        for (std::size_t i : members) total += DecorationArtwork::bounds(before[i], {0, 0}).width();
        // The negated comparison also keeps the items when the width is NaN. Two 100 pt boxes need
        // 216 with their gap; a 400 pt window offers 376, so they fit.
        if (!(W.width() - Arrangement::windowFree >= total)) {
            kept += n;
            continue;
        }
        // In that 400 pt window 92 pt remain on each side, and the boxes start at 92 and 208.
        double cursor = W.minX() + (W.width() - total) / 2;
        for (std::size_t i : members) {
            const Rect box = DecorationArtwork::bounds(before[i], {0, 0});
            // The offset runs from the window's left edge to the anchor, not to the box, so
            // box.minX() is taken off.
            work[i].windowOffset = cursor - box.minX() - W.minX();
            cursor += box.width() + Arrangement::windowGap;
        }
        arranged += n;
    }

    const int count = static_cast<int>(displays.size());
    for (int c = 0; c < count; ++c) {
        const Rect& D = displays[static_cast<std::size_t>(c)];
        std::vector<std::size_t> lights;
        std::vector<std::size_t> others;
        for (std::size_t i = 0; i < before.size(); ++i) {
            if (before[i].windowID || displayIndex(before[i], count) != c) continue;
            (before[i].kind == DecorationKind::lights ? lights : others).push_back(i);
        }
        // Light strings are packed first and claim the top rows before the others fill in from the
        // bottom.
        std::vector<std::size_t> members = lights;
        members.insert(members.end(), others.begin(), others.end());
        if (members.empty()) continue;
        const auto n = static_cast<long long>(members.size());
        const Rect F = stage_.frame(D);
        if (F.isEmpty()) {
            kept += n;
            continue;
        }
        std::vector<const DecorationItem*> order;
        for (std::size_t i : members) order.push_back(&before[i]);
        const auto anchors = pack(order, F);
        if (!anchors) {
            kept += n;
            continue;
        }
        for (std::size_t k = 0; k < members.size(); ++k) {
            DecorationItem& item = work[members[k]];
            // Packing works in the usable frame, but x and y are fractions of the whole display,
            // the form position() reads back: anchor 360 on a display from 0 to 1440 gives 0.25.
            item.x = ((*anchors)[k].x - D.minX()) / D.width();
            item.y = ((*anchors)[k].y - D.minY()) / D.height();
        }
        arranged += n;
    }

    // Anchors lie inside the usable frame, so the fractions lie in 0...1; keep the invariant anyway.
    for (std::size_t i = 0; i < work.size(); ++i) {
        if (!work[i].isValid()) work[i] = before[i];
    }

    if (work != before) {
        // Both snapshots are set before setItems, so an observer asking canUndoArrangement()
        // during the notification sees the new pair. A run that changes nothing keeps the earlier
        // pair.
        arrangementBefore_ = before;
        arrangementAfter_ = work;
        setItems(std::move(work));
        save();
    }
    if (kept > 0) {
        arrangementMessage_.set("Arranged " + std::to_string(arranged) + ". Kept " + std::to_string(kept) +
                                " in place because their area is too crowded. Try a smaller size or another display.");
    } else {
        arrangementMessage_.set("Arranged " + std::to_string(arranged) + " decorations with space around each item.");
    }
}

bool DecorationScene::canUndoArrangement() const {
    // Any edit, addition or removal switches undo off; putting the exact values back switches it
    // on again.
    return arrangementBefore_ && arrangementAfter_ && items() == *arrangementAfter_;
}

void DecorationScene::undoArrangement() {
    if (!canUndoArrangement()) return;
    // The pair is emptied before observers hear of the restored items, so a callback cannot undo
    // the same arrangement twice.
    std::vector<DecorationItem> restored = std::move(*arrangementBefore_);
    arrangementBefore_.reset();
    arrangementAfter_.reset();
    setItems(std::move(restored));
    arrangementMessage_.set("Restored your previous layout.");
    save();
}

void DecorationScene::mirrorForPreview(const std::vector<DecorationItem>& source, std::optional<Uuid> selection,
                                       const Rect& sampleWindow, const WindowFrames& windows,
                                       const std::vector<Rect>& displays) {
    if (defaults_) return;
    const std::size_t n = std::min(Mirroring::mostItems, source.size());
    std::vector<DecorationItem> copies;
    copies.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const DecorationItem& s = source[i];
        DecorationItem c = s;
        c.displayIndex = 0;
        c.displayID.reset();
        // Measured against the display this scene resolves for the item: a demonstration scene has
        // no identifiers, so an item that carries one is measured against the first display.
        if (const auto d = displayIndex(s, static_cast<int>(displays.size()))) {
            const Rect& R = displays[static_cast<std::size_t>(*d)];
            // The smaller ratio fits the whole display into the preview: 1440 x 900 gives min(0.5,
            // 0.433) = 0.433. A factor that is not positive and finite leaves the copied
            // presentationScale.
            const double factor = std::min(Mirroring::previewWidth / R.width(), Mirroring::previewHeight / R.height());
            if (std::isfinite(factor) && factor > 0) c.presentationScale = factor;
        }
        if (s.windowID) {
            c.windowID = Mirroring::previewWindowID;
            const auto found = windows.find(*s.windowID);
            const Rect W = found != windows.end() ? found->second : sampleWindow;
            // The place as a share of the window's width, with a divisor of at least 1 so a zero
            // width cannot divide. Offset 300 in 1200 pt gives 0.25, which is 100 pt on a 400 pt
            // sample window.
            const double f = s.windowOffset.value_or(W.width() / 2) / std::max(W.width(), 1.0);
            // Measured on the copy, after its presentationScale is set, so the margins below apply
            // to the box as previewed.
            const Rect B = DecorationArtwork::bounds(c, {0, 0});
            const double width = sampleWindow.width();
            // Raised to the left margin first, then lowered to the right one, which wins when the
            // box is too wide for both.
            c.windowOffset = std::min(width - B.maxX() - Mirroring::previewWindowMargin,
                                      std::max(Mirroring::previewWindowMargin - B.minX(), f * width));
            if (!std::isfinite(*c.windowOffset)) c.windowOffset = width / 2;
        }
        copies.push_back(std::move(c));
    }
    setItems(std::move(copies));
    selectedID_.set(selection);
}

}  // namespace quill
