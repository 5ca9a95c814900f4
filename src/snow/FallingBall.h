#pragma once

#include "platform/core/Geometry.h"

namespace quill {

// A snowball in flight: thrown, dropped, or set down where no stack could take it.
struct FallingBall {
    Point position;
    double radius = 0;
    double speed = 46;  // vertical, positive downward
    double age = 0;
    double velocityX = 0;
    double lifetime = 0.47;
    bool canHitSnowmen = false;

    bool operator==(const FallingBall&) const = default;
};

}  // namespace quill
