#include "decorations/DecorationGeometry.h"

#include <array>
#include <cmath>

namespace quill::DecorationArtwork {

namespace {

// x, y, width, height per kind, in declaration order of the kinds.
constexpr std::array<std::array<double, 4>, 17> boxes{{
    {-44, -108, 88, 108},  // tree
    {0, 0, 0, 0},          // lights: from span and sag
    {-21, -66, 42, 66},    // candle
    {-23, -60, 46, 60},    // redBauble
    {-23, -60, 46, 60},    // goldBauble
    {-27, -56, 54, 56},    // star
    {-30, -64, 60, 64},    // wreath
    {-28, -64, 56, 64},    // stocking
    {-22, -67, 44, 67},    // candyCane
    {-28, -64, 56, 64},    // gift
    {-28, -64, 56, 64},    // bells
    {-28, -64, 56, 64},    // gingerbread
    {-28, -64, 56, 64},    // holly
    {-28, -64, 56, 64},    // santaHat
    {-30, -64, 60, 64},    // snowGlobe
    {-28, -64, 56, 64},    // cocoa
    {-31, -72, 62, 72},    // boat
}};

// The unscaled box around an anchor at the origin, margins included.
Rect localBounds(const DecorationItem& item) {
    if (item.kind == DecorationKind::lights) {
        // 8 pt above the wire line, sag + 19 below it.
        return Rect(-item.span / 2 - 8, -8, item.span + 16, item.sag + 27);
    }
    const Rect box = artworkBox(item.kind);
    return Rect(box.origin.x - boxMargin, box.origin.y - boxMargin, box.size.width + 2 * boxMargin,
                box.size.height + 2 * boxMargin);
}

}  // namespace

Rect artworkBox(DecorationKind kind) {
    const auto& b = boxes[static_cast<std::size_t>(kind)];
    return Rect(b[0], b[1], b[2], b[3]);
}

Rect bounds(const DecorationItem& item, Point anchor) {
    const Rect local = localBounds(item);
    const double s = item.scale * item.presentationScale;
    return Rect(anchor.x + local.origin.x * s, anchor.y + local.origin.y * s, local.size.width * s,
                local.size.height * s);
}

bool resizeHandle(const DecorationItem& item, Point anchor, Point probe) {
    const Rect r = bounds(item, anchor).standardized();
    const double x0 = r.minX() - handleGrowth;
    const double x1 = r.maxX() + handleGrowth;
    const double y0 = r.minY() - handleGrowth;
    const double y1 = r.maxY() + handleGrowth;
    const std::array<Point, 4> corners{{{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}}};
    for (const Point& c : corners) {
        if (std::hypot(probe.x - c.x, probe.y - c.y) <= handleReach) return true;
    }
    return false;
}

}  // namespace quill::DecorationArtwork
