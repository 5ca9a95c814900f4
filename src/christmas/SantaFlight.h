#pragma once

#include "platform/core/Geometry.h"

namespace quill {

// One flight of Santa's sleigh across a display, left to right.
struct SantaFlight {
    static constexpr double duration = 8;
    // The length of the sleigh group along its path.
    static constexpr double width = 254;

    Rect display;
    double age = 0;

    // The sleigh group's leading point at an age: just left of the display at 0, just right of it
    // at the duration, bobbing 3.5 % of the height around 24 % from the top. Not clamped in age.
    Point position(double age) const;

    bool operator==(const SantaFlight&) const = default;
};

}  // namespace quill
