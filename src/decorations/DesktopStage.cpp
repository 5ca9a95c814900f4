/*
 * Works out the part of a display that decorations may stand in. It takes the largest piece of the
 * usable frames lying on the display, insets it, then lets each Dock frame on that display pull
 * the bottom or a side further in. World y grows downward, so space above the floor is subtracted
 * from maxY.
 */
#include "decorations/DesktopStage.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace quill {

namespace {

double nonNegative(double v) { return v > 0 ? v : 0; }  // NaN becomes 0

}  // namespace

Rect DesktopStage::frame(const Rect& display) const {
    std::optional<Rect> best;
    double bestArea = 0;
    for (const Rect& usable : usableFrames) {
        const Rect piece = usable.intersection(display);
        if (piece.isEmpty()) continue;
        const double area = piece.width() * piece.height();
        // The first of equal pieces wins.
        if (!best || area > bestArea) {
            best = piece;
            bestArea = area;
        }
    }
    const Rect b = best.value_or(display);

    double left = std::max(display.minX(), b.minX()) + edgeMargin;
    double right = std::min(display.maxX(), b.maxX()) - edgeMargin;
    const double top = std::max(display.minY(), b.minY()) + edgeMargin;
    double bottom = display.maxY() - edgeMargin;
    // For a display ending at y 900 and a usable frame ending at 830, 830 < 896 gives a floor of
    // 824. A gap of up to 4 pt counts as none and leaves 888.
    if (b.maxY() < display.maxY() - raisedBottomTolerance) {
        bottom = std::min(b.maxY() - raisedBottomMargin, display.maxY() - edgeMargin);
    }

    for (const Rect& d : dockFrames) {
        if (!d.intersects(display)) continue;
        if (d.width() > 2 * d.height()) {
            // Horizontal: only a Dock along the bottom edge counts.
            if (d.maxY() >= display.maxY() - dockEdgeTolerance)
                bottom = std::min(bottom, d.minY() - raisedBottomMargin);
        } else if (d.height() > 2 * d.width()) {
            if (d.minX() <= display.minX() + dockEdgeTolerance) left = std::max(left, d.maxX() + edgeMargin);
            if (d.maxX() >= display.maxX() - dockEdgeTolerance) right = std::min(right, d.minX() - edgeMargin);
        }
    }

    // Margins can cross on a tiny display: one 20 pt wide from x 0 gives left 12 and right 8, so
    // width 0, not -4.
    return Rect(left, top, nonNegative(right - left), nonNegative(bottom - top));
}

}  // namespace quill
