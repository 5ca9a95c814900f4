/*
 * Changes, copies and removes decorations that are already placed. Edits of the selected item pass
 * through updateSelected or moveSelected into update, which works on a copy, checks it and swaps
 * in a new list. Duplicating and removing build their new list themselves. Observers can run
 * inside setItems, so ids are held in local copies, and saving comes after the change.
 */
#include <algorithm>
#include <cmath>

#include "decorations/DecorationGeometry.h"
#include "decorations/DecorationScene.h"

namespace quill {

namespace {

// Raised to `margin`, then lowered to width - margin (which wins on a narrow window).
double windowEditOffset(double offset, double width) {
    // In a 300 pt window an offset of 290 becomes 276; in a 40 pt window an offset of 30 becomes
    // 16, below the left margin.
    return std::min(std::max(offset, DecorationScene::Editing::windowEditMargin),
                    width - DecorationScene::Editing::windowEditMargin);
}

}  // namespace

void DecorationScene::update(const Uuid& id, const std::function<void(DecorationItem&)>& edit) {
    const auto index = indexOf(id);
    if (!index) return;
    // The callback gets a copy, so an invalid result is simply dropped and the list is never seen
    // half edited.
    DecorationItem edited = items()[*index];
    edit(edited);
    edited.id = id;
    // An edit that changes nothing does not notify observers, though the save below still runs.
    if (edited.isValid() && edited != items()[*index]) {
        std::vector<DecorationItem> next = items();
        next[*index] = std::move(edited);
        setItems(std::move(next));
    }
    save();
}

void DecorationScene::updateSelected(const std::function<void(DecorationItem&)>& edit) {
    // The id is copied out of the property, so the reference passed on stays good if an observer
    // changes the selection.
    if (const auto id = selectedID()) update(*id, edit);
}

void DecorationScene::moveSelected(Point point, const std::vector<Rect>& displays, const WindowFrames& windows) {
    const auto item = selected();
    if (!item || !point.isFinite()) return;
    if (item->windowID) {
        const auto it = windows.find(*item->windowID);
        if (it != windows.end()) {
            const Rect& W = it->second;
            const double offset = windowEditOffset(point.x - W.minX(), W.width());
            update(item->id, [offset](DecorationItem& i) { i.windowOffset = offset; });
            return;
        }
    }
    // Also reached by a window item whose window is not in `windows`. Its window fields stay
    // untouched here, which is why detachSelected clears them first. A point on no display changes
    // nothing.
    for (std::size_t i = 0; i < displays.size(); ++i) {
        const Rect& D = displays[i];
        if (!D.contains(point)) continue;
        std::optional<std::string> identifier;
        if (i < displayIdentifiers_.size()) identifier = displayIdentifiers_[i];
        const Point at = displayFraction(D, point);
        update(item->id, [&](DecorationItem& it) {
            it.displayIndex = static_cast<std::int64_t>(i);
            it.displayID = identifier;
            it.x = at.x;
            it.y = at.y;
        });
        return;
    }
}

void DecorationScene::detachSelected(Point point, const std::vector<Rect>& displays) {
    if (!selectedID()) return;
    // Detaching is an update of its own: if no display then holds the point, the item is still
    // detached and keeps its earlier x and y.
    updateSelected([](DecorationItem& i) {
        i.windowID.reset();
        i.windowOffset.reset();
    });
    moveSelected(point, displays);
}

void DecorationScene::attachSelected(std::uint32_t windowID, const Rect& frame, Point point) {
    // At the least width, 60, the allowed offsets run from 24 to 36, so the two margins cannot
    // cross. The negated comparison also refuses a NaN width.
    if (!selectedID() || !(frame.width() >= Editing::minAttachWidth)) return;
    const double offset = windowEditOffset(point.x - frame.minX(), frame.width());
    updateSelected([&](DecorationItem& i) {
        i.windowID = windowID;
        i.windowOffset = offset;
    });
}

void DecorationScene::resizeSelected(double scale) {
    // std::clamp would let NaN through, and an infinite scale is refused rather than taken as the
    // maximum.
    if (!std::isfinite(scale)) return;
    const double s = std::clamp(scale, DecorationItem::minScale, DecorationItem::maxScale);
    updateSelected([s](DecorationItem& i) { i.scale = s; });
}

void DecorationScene::stretchSelected(double span, double sag) {
    if (!std::isfinite(span) || !std::isfinite(sag)) return;
    const double w = std::clamp(span, DecorationItem::minSpan, DecorationItem::maxSpan);
    const double h = std::clamp(sag, DecorationItem::minSag, DecorationItem::maxSag);
    updateSelected([w, h](DecorationItem& i) {
        i.span = w;
        i.sag = h;
    });
}

std::optional<Uuid> DecorationScene::duplicate(const Uuid& id) {
    if (capacityUsed() >= limit) return std::nullopt;
    const auto index = indexOf(id);
    if (!index) return std::nullopt;
    DecorationItem copy = items()[*index];
    copy.id = Uuid::random();
    // From 0.50 the copy goes to 0.54, but from 0.98 the cap puts it at 0.96, to the left of its
    // source.
    copy.x = std::min(copy.x + Editing::duplicateStep, Editing::duplicateMostX);
    if (copy.windowOffset) *copy.windowOffset += Editing::duplicateWindowStep;
    copy.presentationScale = 1;
    copy.delivered = false;
    // A source at the very edge of the valid range can give an invalid copy: refuse it.
    if (!copy.isValid()) return std::nullopt;

    // Taken before the copy is moved into the list, where it lands last and so on top.
    const Uuid newID = copy.id;
    std::vector<DecorationItem> next = items();
    next.push_back(std::move(copy));
    setItems(std::move(next));
    selectedID_.set(newID);
    save();
    return newID;
}

void DecorationScene::removeSelected() {
    const auto id = selectedID();
    if (!id) return;
    const Uuid removed = *id;
    std::vector<DecorationItem> next = items();
    std::erase_if(next, [&](const DecorationItem& i) { return i.id == removed; });
    // Observers hear of the list only when an item really went; a selected id that names no item
    // is still cleared.
    if (next.size() != items().size()) setItems(std::move(next));
    dropGlobe(removed);
    selectedID_.set(std::nullopt);
    save();
}

void DecorationScene::remove(const Uuid& id) {
    const Uuid removed = id;  // the argument may refer into the list
    std::vector<DecorationItem> next = items();
    std::erase_if(next, [&](const DecorationItem& i) { return i.id == removed; });
    if (next.size() != items().size()) setItems(std::move(next));
    dropGlobe(removed);
    // Compared after the observers ran, so a different item they selected meanwhile stays
    // selected.
    if (selectedID() == removed) selectedID_.set(std::nullopt);
    save();
}

void DecorationScene::clear() {
    if (!items().empty()) setItems({});
    selectedID_.set(std::nullopt);
    globeActivity_.clear();
    save();
}

}  // namespace quill
