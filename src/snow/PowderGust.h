#pragma once

#include <algorithm>

#include "snow/Ledge.h"

namespace quill {

// A burst of wind sweeping one stretch of a bed from left to right.
struct PowderGust {
    static constexpr double duration = 0.64;

    LedgeID ledgeID = 0;
    double start = 0;  // world x
    double end = 0;
    double age = 0;
    int released = 0;  // puffs released so far

    bool operator==(const PowderGust&) const = default;

    // The x the gust has reached.
    double front() const { return start + (end - start) * std::min(age / duration, 1.0); }
};

}  // namespace quill
