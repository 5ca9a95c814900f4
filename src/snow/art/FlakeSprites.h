#pragma once

#include "platform/gfx/PixelRaster.h"

namespace quill::FlakeSprites {

// The shapes a flake is made of: an ellipse (its shaded disc and white core, plain or streaked),
// or a star's arms.
enum class Shape { ellipse, star };

// How finely a sprite follows a flake: axes in eighths of a pixel, places in quarters, turns in
// steps of the shape's own symmetry (half a turn for an ellipse, a sixth for the star), more of
// them the longer the shape, so that no edge lands more than about an eighth of a pixel from where
// it belongs, inside what antialiasing already blurs. Coarse enough that a screen of still-shaped
// flakes asks for about ten thousand sprites in all and finds them all kept after a few seconds;
// streaks, whose shapes drift with their speed and spin, add about as many again over minutes.
inline constexpr int sizeSteps = 8;
inline constexpr int phaseSteps = 4;
inline constexpr int starTurnSteps = 32;
inline constexpr int mostTurnSteps = 96;
// A streak is a blur of motion: its axes follow in steps this many times coarser, a quarter pixel.
inline constexpr int streakGrain = 2;
// Radii past this many pixels are drawn exactly: sprites that large would be few and costly to keep.
inline constexpr int largestRadius = 16;
// Streaks change shape as their speed and spin change, so new sprites keep being asked for, a few
// a second: past this many the store drops the half used longest ago. The store's table takes
// 1.8 MB, the sprites' coverage some 40 bytes each more.
inline constexpr std::size_t mostKept = 24'576;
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
// too far out for whole-pixel places). A `streak` has its axes rounded to streakGrain steps.
bool placeEllipse(const AffineTransform& map, Placement& placement, bool streak = false);
// The same for an ellipse of the given semi-axes (the first the longer), its long axis turned by
// `radians` from x, centred at (x, y): no decomposition needed.
bool placeTurnedEllipse(double x, double y, double major, double minor, double radians, Placement& placement);
// The same for a star of arms reaching `radius` + armReach, turned by `radians`.
bool placeStar(double x, double y, double radius, double radians, Placement& placement);

// The coverage of one sprite, recorded on first use and kept while it keeps being used: the store
// holds a bounded number. Drawing runs on one thread only, so the store has no lock. The mask stays
// valid until the next call.
const CoverageMask& mask(Shape shape, const Placement& placement);

// How many sprites are kept and their coverage's bytes, and how many were ever recorded, for
// benchmarks and tests.
std::size_t keptCount();
std::size_t keptBytes();
std::size_t recordedCount();

}  // namespace quill::FlakeSprites
