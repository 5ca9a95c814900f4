#pragma once

#include <array>

#include "platform/core/Color.h"
#include "platform/core/Geometry.h"

namespace quill {

// The one rule for a hanging string of lights, shared by the light-string decoration and the
// string thrown during a delivery, so both look alike. Points are relative to the anchor, the
// midpoint between the two ends; y grows downward.
namespace ChristmasLightLayout {

inline constexpr double bulbPitch = 24;
inline constexpr int minBulbs = 4;
inline constexpr int maxBulbs = 30;

// Red, amber, warm white, green.
inline constexpr std::array<Rgba, 4> colors{{
    {0.82, 0.14, 0.24, 1},
    {1.00, 0.73, 0.24, 1},
    {1.00, 0.96, 0.84, 1},
    {0.12, 0.52, 0.36, 1},
}};

// One bulb per 24 pt, truncated, kept within 4...30 (a non-finite span gives 4 or 30).
int bulbCount(double span);

// The point at fraction t (0 left end, 1 right end) of a parabola hanging `sag` below the ends at
// its middle. t is not clamped.
Point point(double t, double span, double sag);

// The colour index of bulb i of count: its distance from the nearer end, modulo 4, so colours
// mirror about the middle. An index outside 0..<count is measured from the nearer end all the same.
int paletteIndex(int i, int count);

}  // namespace ChristmasLightLayout

}  // namespace quill
