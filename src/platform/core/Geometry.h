#pragma once

#include <cmath>
#include <limits>
#include <vector>

namespace quill {

// World-space geometry with the usual desktop-graphics semantics: y grows downward, rectangles are
// standardised before every query, a point is inside when min <= p < max on both axes, and two
// rectangles intersect only when they overlap with positive area.
struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point&) const = default;
    bool isFinite() const { return std::isfinite(x) && std::isfinite(y); }
};

struct Size {
    double width = 0;
    double height = 0;
    bool operator==(const Size&) const = default;
};

struct Rect {
    Point origin;
    Size size;

    Rect() = default;
    Rect(Point o, Size s) : origin(o), size(s) {}
    Rect(double x, double y, double w, double h) : origin{x, y}, size{w, h} {}

    // The null rectangle: the result of intersecting rectangles that do not overlap.
    static Rect null();

    bool operator==(const Rect&) const = default;

    Rect standardized() const;
    double minX() const;
    double maxX() const;
    double midX() const;
    double minY() const;
    double maxY() const;
    double midY() const;
    double width() const { return std::abs(size.width); }
    double height() const { return std::abs(size.height); }

    bool isNull() const;
    // Width or height not greater than zero (NaN included), or null.
    bool isEmpty() const;
    // Every coordinate is a finite number.
    bool isFinite() const;

    bool contains(Point p) const;
    bool contains(const Rect& r) const;
    bool intersects(const Rect& r) const;
    Rect intersection(const Rect& r) const;
    Rect united(const Rect& r) const;
    Rect insetBy(double dx, double dy) const;
    Rect offsetBy(double dx, double dy) const;
};

// A closed interval lower...upper on the x axis (a visible stretch of an edge).
struct ClosedInterval {
    double lower = 0;
    double upper = 0;
    bool operator==(const ClosedInterval&) const = default;
    bool contains(double x) const { return lower <= x && x <= upper; }
    double length() const { return upper - lower; }
};

// Clamps a double into [lo, hi] and converts it, mapping NaN to lo, so no conversion is undefined.
inline long long clampToInteger(double value, long long lo, long long hi) {
    if (!(value > static_cast<double>(lo))) return lo;  // NaN lands here too
    if (!(value < static_cast<double>(hi))) return hi;
    const auto v = static_cast<long long>(value);
    return v < lo ? lo : v > hi ? hi : v;
}

}  // namespace quill
