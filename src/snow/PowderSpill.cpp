/*
 * Picks a clump's life span and flight curve from its flags; an impact point, once set, overrides
 * both.
 */
#include "snow/PowderSpill.h"

#include <algorithm>

namespace quill {

double PowderSpill::lifetime() const {
    if (impact) return splashDuration;
    return dragged ? draggedDuration : duration;
}

Point PowderSpill::pathPoint(double a) const {
    double c = 143;
    double b = dragged ? 55 : 27;
    if (windborne) {
        c = 94;
        b = -25;
    }
    // Sideways travel levels off towards drift / 0.75, while the fall keeps accelerating.
    return {origin.x + drift * a / (1 + 0.75 * a), origin.y + (c * a + b) * a};
}

Point PowderSpill::position() const { return impact ? *impact : pathPoint(age); }

double PowderSpill::dragEnergy() const {
    const double e = (dragSpeed - 145) / 855;
    if (!(e > 0)) return 0;
    return std::min(e, 1.0);
}

}  // namespace quill
