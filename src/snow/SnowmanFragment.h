#pragma once

#include "platform/core/Geometry.h"

namespace quill {

// A shard of a broken snowman. Every shard lives the same 0.95 s, so the lifetime is not an
// argument of the initializer.
struct SnowmanFragment {
    static constexpr double standardLifetime = 0.95;

    Point position;
    Point velocity;  // points per second
    double radius = 0;
    double angle = 0;
    double spin = 0;  // radians per second
    double age = 0;
    double lifetime = standardLifetime;

    SnowmanFragment() = default;
    SnowmanFragment(Point position, Point velocity, double radius, double angle, double spin, double age = 0)
        : position(position), velocity(velocity), radius(radius), angle(angle), spin(spin), age(age) {}

    bool operator==(const SnowmanFragment&) const = default;
};

}  // namespace quill
