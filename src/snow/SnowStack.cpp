/*
 * Derives a stack's height from its ball radii and its melting from its visible age.
 */
#include "snow/SnowStack.h"

#include <algorithm>
#include <numeric>

namespace quill {

double SnowStack::height() const { return 1.86 * std::accumulate(sizes.begin(), sizes.end(), 0.0); }

double SnowStack::meltProgress() const {
    // Age 2250 gives 1350 / 2700 = 0.5.
    const double p = (visibleAge - meltStart) / (meltEnd - meltStart);
    if (!(p > 0)) return 0;
    return std::min(p, 1.0);
}

}  // namespace quill
