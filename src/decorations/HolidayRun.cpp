#include "decorations/HolidayRun.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quill {

double HolidayRun::progress() const {
    const double p = age / duration;
    if (!(p > 0)) return 0;  // NaN too
    return std::min(p, 1.0);
}

bool HolidayRun::isWaving() const {
    const double p = progress();
    return pausesToWave && waveStart <= p && p <= waveEnd;
}

Point HolidayRun::position() const {
    const Rect f = travelFrame.value_or(display);
    const double p = progress();
    double h = p;
    if (pausesToWave) {
        // Slows into the middle, stands there while waving, then speeds up out of it; continuous
        // from 0 to 1.
        if (p < waveStart) {
            h = 0.5 * std::sin(p / waveStart * std::numbers::pi / 2);
        } else if (p <= waveEnd) {
            h = 0.5;
        } else {
            h = 0.5 + 0.5 * (1 - std::cos((p - waveEnd) / (1 - waveEnd) * std::numbers::pi / 2));
        }
    }
    const double x = f.minX() - leadIn + (f.width() + leadIn + tailLength) * h;
    const double y = floorY.value_or(display.maxY() - floorInset);
    return {x, y};
}

}  // namespace quill
