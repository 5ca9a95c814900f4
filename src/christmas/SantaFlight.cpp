/*
 * Moves x linearly with age while y swings through one full sine period, so the flight starts and
 * ends level.
 */
#include "christmas/SantaFlight.h"

#include <cmath>
#include <numbers>

namespace quill {

Point SantaFlight::position(double t) const {
    const double p = t / duration;
    const double x = display.minX() - width + p * (display.width() + width);
    const double y = display.minY() + display.height() * (0.24 + 0.035 * std::sin(2 * std::numbers::pi * p));
    return {x, y};
}

}  // namespace quill
