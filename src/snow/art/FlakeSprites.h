#pragma once

#include "platform/gfx/PixelRaster.h"

namespace quill::FlakeSprites {

// The shapes a flake is made of: an ellipse (its shaded disc and white core, plain or streaked),
// or a star's arms.
enum class Shape { ellipse, star };

// How finely a sprite follows a flake: axes in eighths of a pixel, places in quarters, turns in
// steps of the shape's own symmetry (half a turn for an ellipse, a sixth for the star), more of
// them the longer the shape, so that no edge lands more than about an eighth of a pixel from where
// it belongs, inside what antialiasing already blurs. Coarse enough that a screen of flakes asks for
// about ten thousand sprites in all, a megabyte or two, and finds them all kept after a few seconds.
inline constexpr int sizeSteps = 8;
inline constexpr int phaseSteps = 4;
inline constexpr int starTurnSteps = 32;
inline constexpr int mostTurnSteps = 32;
// Radii past this many pixels are drawn exactly: sprites that large would be few and costly to keep.
inline constexpr int largestRadius = 16;
// Arms reach this far past the disc and are this wide, in pixels.
inline constexpr double armReach = 0.7;
inline constexpr double armWidth = 0.65;

// A flake's place on the sprite grid: its anchor pixel and which sprite stands there.
struct Placement {
    int x = 0, y = 0;
    // Semi-axes (the star: its disc's radius, the second unused).
    int majorStep = 0, minorStep = 0;
    int turnStep = 0;
    int phaseX = 0, phaseY = 0;
};

// The nearest sprite for the unit disc mapped by the linear part of `map` (device pixels), centred
// at its translation; false when it is drawn exactly instead (too large, too thin, not finite, or
// too far out for whole-pixel places). Streaked flakes are not asked for: their shapes vary in too
// many ways to be kept.
bool placeEllipse(const AffineTransform& map, Placement& placement);
// The same for a star of arms reaching `radius` + armReach, turned by `radians`.
bool placeStar(double x, double y, double radius, double radians, Placement& placement);

// The coverage of one sprite, recorded on first use and kept. Drawing runs on one thread only, so
// the store has no lock.
const CoverageMask& mask(Shape shape, const Placement& placement);

// How many sprites are kept, for benchmarks and tests.
std::size_t keptCount();

}  // namespace quill::FlakeSprites
