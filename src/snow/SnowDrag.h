#pragma once

#include <limits>
#include <optional>

#include "snow/SnowStack.h"

namespace quill {

// The snowball (or whole snowman) held by the pointer.
struct SnowDrag {
    Point position;  // the pointer's world point
    double radius = 0;
    std::optional<LedgeID> source;  // the ledge the ball is rolled on
    double previousX = 0;
    double distance = 0;  // length rolled
    double rotation = 0;
    bool rolling = true;
    std::optional<SnowStack> carriedStack;
    Point stackOffset;  // the carried snowman's ground point minus the pointer
    double sampleTime = 0;
    double lastMotionAt = -std::numeric_limits<double>::infinity();
    Point velocity;

    bool operator==(const SnowDrag&) const = default;

    // The pointer rolls this ball along the given ledge.
    bool isRollingOn(LedgeID ledge) const { return rolling && source && *source == ledge; }
};

}  // namespace quill
