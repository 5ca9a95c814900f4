#pragma once

#include <optional>

#include "platform/core/Geometry.h"

namespace quill {

// One walk of visiting characters across one display, left to right. The display rectangle is
// also the run's identity when the screens change.
struct HolidayRun {
    // The anchor starts this far left of the travel strip, so the characters walk in from outside
    // its clip.
    static constexpr double leadIn = 70;
    // Without a fitted floor the characters stand this far above the display's bottom.
    static constexpr double floorInset = 12;
    // The yeti stands and waves between these fractions of its run, both included.
    static constexpr double waveStart = 0.35;
    static constexpr double waveEnd = 0.6;

    Rect display{};
    double age = 0;
    double duration = 0;
    // Eases in, stands in the middle and eases out instead of walking at constant speed.
    bool pausesToWave = false;
    // How far past the strip's right edge the anchor goes before the run ends.
    double tailLength = 70;
    // World y of the ground; none means floorInset above the display's bottom.
    std::optional<double> floorY = std::nullopt;
    // The strip walked across and clipped to; none means the display.
    std::optional<Rect> travelFrame = std::nullopt;

    bool operator==(const HolidayRun&) const = default;

    // age / duration within 0...1 (0 for a run without a usable duration).
    double progress() const;
    bool isWaving() const;
    // The characters' anchor in world space.
    Point position() const;
};

}  // namespace quill
