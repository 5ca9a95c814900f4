#pragma once

#include "decorations/DecorationGeometry.h"
#include "decorations/DecorationItem.h"
#include "decorations/SnowmanStyle.h"
#include "decorations/art/DecorationShapes.h"
#include "decorations/art/DecorationSprites.h"
#include "platform/core/Color.h"
#include "platform/core/Geometry.h"
#include "platform/gfx/Gradient.h"

namespace quill {

class GraphicsContext;

// Drawing of placed decorations and of snowman hats. Shapes are described in local coordinates with
// the origin at their anchor and y growing downward; every function leaves the context as it found it.
namespace DecorationArtwork {

// Palette.
inline constexpr Rgba green{0.07, 0.38, 0.26, 1};
inline constexpr Rgba pine{0.12, 0.52, 0.36, 1};
inline constexpr Rgba red{0.82, 0.14, 0.24, 1};
inline constexpr Rgba gold{1, 0.73, 0.24, 1};
inline constexpr Rgba cream{1, 0.96, 0.84, 1};
inline constexpr Rgba ink{0.12, 0.18, 0.24, 1};
inline constexpr Rgba ice{0.82, 0.94, 1, 0.52};

// A soft light from the top-left fading into a shadow, laid diagonally over flat shapes.
const Gradient& surfaceShade();
// A glossy spot that darkens toward the rim, laid radially over round shapes.
const Gradient& roundHighlight();

// A rectangle with corner radius min(height / 4, 3).
void fillRounded(const Rect& rect, const Rgba& color, GraphicsContext& context);
// The rounded rectangle with the surface shade over it, when both sides are at least 8 pt.
void fillShadedRounded(const Rect& rect, const Rgba& color, GraphicsContext& context);
// The ellipse in the rectangle with the round highlight over it, when both sides exceed 12 pt and
// the colour is mostly opaque (alpha above 0.7).
void fillHighlightedEllipse(const Rect& rect, const Rgba& color, GraphicsContext& context);

// The colour of the selection frame around the item being edited.
inline constexpr Rgba selectionBlue{0.42, 0.74, 1, 1};
// How far outside the item's box the selection frame runs, and the size of its dots.
inline constexpr double selectionOutset = 4;
inline constexpr double selectionDot = 8;

// Draws the wire of a light string hanging `sag` below its ends, `span` apart, its midpoint at
// the origin; and where it paints, before antialiasing.
void drawWire(double span, double sag, GraphicsContext& context);
Rect wireBounds(double span, double sag);

// Draws one light-string bulb of a palette colour (0...3) glowing at `glow` (its twinkle, 1 at
// full strength), the top of its socket at the origin; the context's alpha is not used.
void drawBulb(int color, double glow, GraphicsContext& context);
// Where a bulb paints around the origin, before antialiasing.
inline const Rect bulbBounds{-8, -2, 16, 21};

// Draws a placed decoration with its anchor at `at`, at the item's scale times its presentation
// scale: the picture from the sprite sheet when it has the kind's cell, else the vector shape. With
// `animated` it sways in `wind` (pt/s) and its small motions follow `time`; a shaken snow globe
// swirls for the `globeTime` seconds of shaking left. `selected` adds the selection frame, drawn
// unscaled around the item's box.
void draw(const DecorationItem& item, Point at, double time, double wind, bool animated, double globeTime,
          bool selected, GraphicsContext& context);
// The same with the pictures of a given sheet instead of the application's.
void draw(const DecorationItem& item, Point at, double time, double wind, bool animated, double globeTime,
          bool selected, const DecorationSprites::Table& sprites, GraphicsContext& context);

// Draws a snowman's hat whose base is centred on `at`, sized for a head of the given radius.
void drawHat(SnowmanStyle::Hat hat, Point at, double radius, GraphicsContext& context);

}  // namespace DecorationArtwork

}  // namespace quill
