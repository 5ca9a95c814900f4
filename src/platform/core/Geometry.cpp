/*
 * Rectangle arithmetic on edges: sizes may be negative, so the queries compare the smaller and
 * larger edge on each axis instead of origin and size. The null rectangle stands for "no area" and
 * passes through the operations: intersection() yields it, intersects() tests for it, and united()
 * ignores it.
 */
#include "platform/core/Geometry.h"

#include <algorithm>

namespace quill {

Rect Rect::null() {
    const double inf = std::numeric_limits<double>::infinity();
    // The zero size keeps the far edges at infinity; an infinite size could turn sums into NaN.
    return Rect(inf, inf, 0, 0);
}

Rect Rect::standardized() const {
    Rect r = *this;
    if (r.size.width < 0) {
        r.origin.x += r.size.width;
        r.size.width = -r.size.width;
    }
    if (r.size.height < 0) {
        r.origin.y += r.size.height;
        r.size.height = -r.size.height;
    }
    return r;
}

double Rect::minX() const { return std::min(origin.x, origin.x + size.width); }
double Rect::maxX() const { return std::max(origin.x, origin.x + size.width); }
double Rect::midX() const { return origin.x + size.width / 2; }
double Rect::minY() const { return std::min(origin.y, origin.y + size.height); }
double Rect::maxY() const { return std::max(origin.y, origin.y + size.height); }
double Rect::midY() const { return origin.y + size.height / 2; }

bool Rect::isNull() const { return std::isinf(origin.x) && std::isinf(origin.y) && origin.x > 0 && origin.y > 0; }

bool Rect::isEmpty() const { return isNull() || !(std::abs(size.width) > 0) || !(std::abs(size.height) > 0); }

bool Rect::isFinite() const {
    return std::isfinite(origin.x) && std::isfinite(origin.y) && std::isfinite(size.width) &&
           std::isfinite(size.height);
}

bool Rect::contains(Point p) const {
    if (isEmpty()) return false;
    return minX() <= p.x && p.x < maxX() && minY() <= p.y && p.y < maxY();
}

bool Rect::contains(const Rect& r) const {
    if (isEmpty() || r.isNull()) return false;
    // Edges are inclusive here, unlike for points: (0, 0, 10, 10) contains the empty rectangle
    // (10, 10, 0, 0) but not the point (10, 10).
    return minX() <= r.minX() && r.maxX() <= maxX() && minY() <= r.minY() && r.maxY() <= maxY();
}

bool Rect::intersects(const Rect& r) const { return !intersection(r).isNull(); }

Rect Rect::intersection(const Rect& r) const {
    // An unbounded rectangle therefore intersects nothing, even what it surrounds.
    if (isNull() || r.isNull() || !isFinite() || !r.isFinite()) return null();
    const double x0 = std::max(minX(), r.minX());
    const double x1 = std::min(maxX(), r.maxX());
    const double y0 = std::max(minY(), r.minY());
    const double y1 = std::min(maxY(), r.maxY());
    if (!(x1 > x0) || !(y1 > y0)) return null();
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

Rect Rect::united(const Rect& r) const {
    // A null operand must not reach the max below, where its infinite edges would stretch the
    // result. An empty one that is not null still counts: (0, 0, 10, 10) with (20, 20, 0, 0) gives
    // (0, 0, 20, 20).
    if (isNull()) return r.standardized();
    if (r.isNull()) return standardized();
    const double x0 = std::min(minX(), r.minX());
    const double y0 = std::min(minY(), r.minY());
    return Rect(x0, y0, std::max(maxX(), r.maxX()) - x0, std::max(maxY(), r.maxY()) - y0);
}

Rect Rect::insetBy(double dx, double dy) const {
    if (isNull()) return *this;
    // With a negative width, the steps below would grow the rectangle instead of shrinking it.
    Rect s = standardized();
    s.origin.x += dx;
    s.origin.y += dy;
    s.size.width -= 2 * dx;
    s.size.height -= 2 * dy;
    // Width 10 inset by 5 leaves an empty rectangle of width 0; by 6 it becomes null.
    if (s.size.width < 0 || s.size.height < 0) return null();
    return s;
}

Rect Rect::offsetBy(double dx, double dy) const {
    if (isNull()) return *this;
    return Rect(origin.x + dx, origin.y + dy, size.width, size.height);
}

}  // namespace quill
