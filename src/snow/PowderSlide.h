#pragma once

#include <algorithm>

#include "snow/Ledge.h"

namespace quill {

// A lump of powder sliding along one bed from one cell to another.
struct PowderSlide {
    static constexpr double duration = 0.84;

    LedgeID ledgeID = 0;
    int source = 0;
    int destination = 0;
    double amount = 0;  // points of snow moved
    double age = 0;

    bool operator==(const PowderSlide&) const = default;

    // Smoothstep of the slide's progress: 0 at the start, 1 from `duration` on.
    static double easedProgress(double age) {
        const double p = std::min(age / duration, 1.0);
        return p * p * (3 - 2 * p);
    }
};

}  // namespace quill
