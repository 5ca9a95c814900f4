#pragma once

#include <optional>
#include <span>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Geometry.h"
#include "platform/gfx/Gradient.h"
#include "platform/gfx/PixelRaster.h"
#include "snow/art/SnowmanArtwork.h"

namespace quill {

class GraphicsContext;
class SnowScene;
struct FallingBall;
struct Flake;
struct Ledge;
struct Powder;
struct PowderGust;
struct PowderSlide;
struct PowderSpill;
struct SnowStack;
struct SnowmanFragment;

// Drawing of everything a snow scene shows. Geometry is world space (y down); every function
// leaves the context's state as it found it, except clipVisible, whose purpose is to narrow the clip.
namespace SnowArtwork {

inline constexpr Rgba flakeShade{0.23, 0.39, 0.6, 0.42};
inline constexpr Rgba flakeWhite{0.96, 0.985, 1, 1};

// The powder beds' shading: near-white at the surface, pale blue at the floor.
const Gradient& powderGradient();

// The surface of a bed over one visible span of its (presented) ledge, as drawn: the points from
// the span's left end at the snow's baseline across to its right end, a few points apart, into
// `outline`; returns the topmost y. The bed is filled between the surface and the baseline, shaded
// from the topmost y down. Nothing for a span of 2 points or less.
double bedOutline(const Powder& bed, const Ledge& ledge, const PowderGust* gust, const ClosedInterval& span,
                  std::vector<Point>& outline);

// Items whose reference point lies this far outside the frame still show partly.
inline constexpr double cullMarginX = 50;
inline constexpr double cullMarginY = 80;

// Paints the scene inside the world rectangle `frame`, whose top-left lands on the context's origin:
// beds, the slide, stacks, flakes, spills, falling balls, fragments and the held snowball, in that
// order. `showsGreeting` marks the full snow layer of a desktop screen.
void render(const SnowScene& scene, GraphicsContext& context, const Rect& frame, bool showsGreeting);
// The same, drawing only what may show inside the world rectangle `area` (part of `frame`): the
// cull for a canvas that repaints a few rectangles of its view.
void render(const SnowScene& scene, GraphicsContext& context, const Rect& frame, bool showsGreeting, const Rect& area);

// The powder beds alone, as render draws them for `frame` beneath everything else: what a changed
// tile holds under its flakes. Into pixels (placed as for render's context, and kept to their tile
// mask), or through a context.
void renderBeds(const SnowScene& scene, PixelSurface surface, const Rect& frame);
void renderBeds(const SnowScene& scene, GraphicsContext& context, const Rect& frame, const Rect& area);

// Narrows the clip to `rect` minus every occluder that overlaps it.
void clipVisible(const Rect& rect, std::span<const Rect> occluders, GraphicsContext& context);

void drawFlake(const Flake& flake, GraphicsContext& context);
// The same, written straight into pixels whose translation places world space, from coverage kept
// per size, turn and place between pixels where it can.
void drawFlake(const Flake& flake, PixelSurface surface);
// The same, every shape rasterized exactly: the picture the kept coverage stands in for.
void drawFlakeExactly(const Flake& flake, PixelSurface surface);
// How far from its position a flake's picture reaches: its disc or star, stretched when streaked.
double flakeReach(const Flake& flake);
// The world rectangle holding every pixel a flake's picture may touch, exactly drawn or from kept
// coverage: much tighter than its reach for a streak. A square of its reach when its look cannot
// be worked out.
Rect flakeBounds(const Flake& flake);
// The flakes render draws for `frame`, in its order.
std::vector<const Flake*> drawnFlakes(const SnowScene& scene, const Rect& frame);
// Of those, in the given order, the ones whose pictures reach into the world rectangle `area`,
// placed as render places them for `frame`.
void renderFlakes(std::span<const Flake* const> flakes, GraphicsContext& context, const Rect& frame, const Rect& area);

// A falling or bursting clump as eleven puffs; soft and window-drag powder goes to the sprites.
void drawSpill(const PowderSpill& spill, GraphicsContext& context);

// A stack standing on its ledge, as the scene shows it: at its presented ground point, only when
// that lies on a visible span of the ledge and inside `cull`, clipped to the column above the span
// and to the windows in front.
struct StandingStack {
    Point base;
    Rect clip;                    // the column above its span
    std::vector<Rect> occluders;  // the windows in front
};
std::optional<StandingStack> standingStack(const SnowScene& scene, const SnowStack& stack, const Rect& cull);
void drawStandingStack(const SnowScene& scene, const SnowStack& stack, const Rect& cull, GraphicsContext& context);

// How far above its ground point the tallest picture of the stack reaches: a fresh wobble, a tall
// body and its hat included.
double stackPictureHeight(const SnowStack& stack);

// Where the pictures above may land, in world space: what a canvas repaints when one changes.
// The band around a ledge's top edge that its bed may paint.
Rect bedReach(const Ledge& ledge);
// The lump of a running powder slide on its bed.
Rect slideBounds(const PowderSlide& slide, const Powder& bed);
// A falling snowball shrinks as it flies.
double fallingBallRadius(const FallingBall& ball);
// How far from its centre a snowball of the radius reaches.
double ballReach(double radius);
// How far from its position a snowman's shard reaches.
double fragmentReach(const SnowmanFragment& fragment);
// A stack standing on `base`, before any clip.
Rect stackBounds(const SnowStack& stack, Point base);
// A spill in flight, its landing burst included.
Rect spillBounds(const PowderSpill& spill);

}  // namespace SnowArtwork

}  // namespace quill
