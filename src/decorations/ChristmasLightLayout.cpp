/*
 * Pure arithmetic for a light string: bulb count, points along the curve and mirrored colours.
 */
#include "decorations/ChristmasLightLayout.h"

#include <algorithm>

namespace quill::ChristmasLightLayout {

int bulbCount(double span) { return static_cast<int>(clampToInteger(span / bulbPitch, minBulbs, maxBulbs)); }

Point point(double t, double span, double sag) { return {(t - 0.5) * span, (1 - t) * (4 * sag * t)}; }

int paletteIndex(int i, int count) {
    // Widened so that extreme arguments cannot overflow.
    const long long k = std::min<long long>(i, static_cast<long long>(count) - 1 - i);
    // The second modulo lifts negatives: i = -1 gives k = -1, then 3.
    return static_cast<int>(((k % 4) + 4) % 4);
}

}  // namespace quill::ChristmasLightLayout
