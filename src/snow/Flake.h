#pragma once

#include "platform/core/Geometry.h"

namespace quill {

// One snowflake. Lifetime 0: an ambient flake that belongs to one display until it lands or
// leaves it. A positive lifetime: a short-lived spray flake (seconds left) that never lands.
struct Flake {
    Point p;
    double size = 0;   // radius
    double depth = 0;  // 0...1: near flakes are larger, faster and sway more
    double speed = 0;  // vertical, positive downward
    double angle = 0;
    double phase = 0;  // of the sideways sway
    double vx = 0;
    double lifetime = 0;
    int display = 0;  // index into the scene's displays
    bool settles = false;

    bool operator==(const Flake&) const = default;

    bool isSpray() const { return lifetime > 0; }
};

}  // namespace quill
