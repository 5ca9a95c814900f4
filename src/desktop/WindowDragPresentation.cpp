/*
 * Extrapolates the position of a dragged window from an anchor taken at the press. begin() sets
 * the anchor, observe() checks it against each new sample and confirms, refreshes or drops it, and
 * offsets() computes the prediction without changing any state. end() only stores the release
 * point, which the next observe() clears together with the anchor.
 */
#include "desktop/WindowDragPresentation.h"

#include <cmath>

namespace quill {
namespace {

double length(double dx, double dy) { return std::hypot(dx, dy); }

}  // namespace

void WindowDragPresentation::reset() {
    anchor.reset();
    releasedAt.reset();
}

void WindowDragPresentation::begin(Point point, const std::vector<Ledge>& ledges) {
    reset();
    for (const auto& ledge : ledges) {
        if (ledge.isDock || ledge.isScreenBottom) continue;
        if (!ledge.contains(point.x, 0)) continue;
        const double top = ledge.frame.minY();
        // With a top edge at y = 100, presses from y = 94 to y = 148 anchor, both ends included.
        if (!(top - bandAbove <= point.y && point.y <= top + bandBelow)) continue;
        anchor = Anchor{ledge.id, ledge.frame, point, ledge.frame, false};
        return;
    }
}

void WindowDragPresentation::observe(const std::vector<Ledge>& ledges, Point pointer) {
    if (!anchor) return;
    // The first sample after the release ends the prediction.
    if (releasedAt) {
        reset();
        return;
    }
    const Ledge* ledge = nullptr;
    for (const auto& candidate : ledges) {
        if (candidate.id == anchor->id) {
            ledge = &candidate;
            break;
        }
    }
    if (!ledge || ledge->visible.empty()) {
        reset();
        return;
    }
    // Written so that NaN counts as a change: an unreadable frame drops the anchor.
    const Rect& frame = ledge->frame;
    if (!(std::abs(frame.width() - anchor->frame.width()) < sizeTolerance) ||
        !(std::abs(frame.height() - anchor->frame.height()) < sizeTolerance)) {
        reset();
        return;
    }
    // Both movements are measured from the press rather than from the previous sample, so small
    // errors do not add up over a long drag.
    const double windowDX = frame.origin.x - anchor->frame.origin.x;
    const double windowDY = frame.origin.y - anchor->frame.origin.y;
    const double pointerDX = pointer.x - anchor->pointer.x;
    const double pointerDY = pointer.y - anchor->pointer.y;
    // A window that moved 100 while the pointer moved 160 the same way is 60 apart and loses the
    // anchor; NaN fails the comparison and drops it too.
    if (!(length(windowDX - pointerDX, windowDY - pointerDY) <= tetherTolerance)) {
        reset();
        return;
    }
    if (length(windowDX, windowDY) > movementThreshold && length(pointerDX, pointerDY) > movementThreshold) {
        anchor->confirmed = true;
        anchor->measuredFrame = frame;
    } else if (anchor->confirmed) {
        // A confirmed drag that returns close to its start must still refresh the frame, or
        // offsets() would measure from an outdated position.
        anchor->measuredFrame = frame;
    }
}

void WindowDragPresentation::end(Point point) { releasedAt = point; }

std::map<LedgeID, Point> WindowDragPresentation::offsets(Point pointer) const {
    if (!anchor || !anchor->confirmed) return {};
    // Example: the press frame is at x = 200, the pointer went from 50 to 90 and the last sample
    // saw the window at 230. The prediction is 240, so the offset is 10.
    const Point p = releasedAt ? *releasedAt : pointer;
    // The window moved rigidly with the pointer since the press; the last sample saw it elsewhere.
    const Point offset{anchor->frame.origin.x + (p.x - anchor->pointer.x) - anchor->measuredFrame.origin.x,
                       anchor->frame.origin.y + (p.y - anchor->pointer.y) - anchor->measuredFrame.origin.y};
    if (!(length(offset.x, offset.y) <= largestOffset)) return {};
    return {{anchor->id, offset}};
}

}  // namespace quill
