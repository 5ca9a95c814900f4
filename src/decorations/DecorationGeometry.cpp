#include "decorations/DecorationGeometry.h"

#include <algorithm>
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

namespace {

// Each kind sways with its own phase: the length of its stored name.
double swayPhase(DecorationKind kind) { return static_cast<double>(rawValue(kind).size()); }

// The sway's amplitude in `wind`; NaN wind stays still rather than spoiling the transform.
double swayAmplitude(double wind) {
    const double amplitude = std::abs(wind) / 8000;
    return amplitude < swayLimit ? amplitude : std::isnan(amplitude) ? 0 : swayLimit;
}

// The angle that moves the box's farthest corner a quarter point.
double swayStep(const DecorationItem& item) {
    const Rect r = bounds(item, {0, 0});
    const double reach =
        std::hypot(std::max(std::abs(r.minX()), std::abs(r.maxX())), std::max(std::abs(r.minY()), std::abs(r.maxY())));
    return 0.25 / (std::isfinite(reach) && reach > 1 ? reach : 1);
}

}  // namespace

double swayAngle(const DecorationItem& item, double time, double wind, bool animated) {
    if (!animated || item.kind == DecorationKind::lights) return 0;
    const double step = swayStep(item);
    const double angle = std::round(std::sin(1.5 * time + swayPhase(item.kind)) * swayAmplitude(wind) / step) * step;
    return std::isfinite(angle) ? angle : 0;
}

bool sways(const DecorationItem& item, double wind) {
    return item.kind != DecorationKind::lights && swayAmplitude(wind) >= swayStep(item) / 2;
}

double motionTime(double time) {
    if (!std::isfinite(time)) return time;
    return std::floor(time * motionSteps) / motionSteps;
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

namespace quill {

Point displayFraction(const Rect& display, Point point) {
    const auto fraction = [](double value) { return value > 0 ? std::min(value, 1.0) : 0; };
    return {fraction((point.x - display.minX()) / display.width()),
            fraction((point.y - display.minY()) / display.height())};
}

}  // namespace quill
