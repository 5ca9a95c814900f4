#pragma once

#include "decorations/DecorationItem.h"
#include "decorations/DecorationKind.h"
#include "platform/core/Geometry.h"

namespace quill {

class GraphicsContext;

// The vector pictures of the decorations, drawn in item coordinates: origin at the anchor (the
// bottom centre of the picture), x to the right, y downward, before the item's scale and sway.
namespace DecorationArtwork {

// A gold five-pointed star, its first point straight up.
void star(Point center, double radius, GraphicsContext& context);
// A gold bow of two loops and a knot.
void bow(Point center, GraphicsContext& context);
// The tree without its trimmings: trunk and three shaded tiers, each with a garland.
void drawTreeBody(GraphicsContext& context);
// The tree's lights, baubles and star, as the item's switches say.
void drawTreeTrimmings(const DecorationItem& item, GraphicsContext& context);
// The vector picture of a kind (the tree's body only; nothing for the light string). Motion is a
// function of `time` and `globeTime` and shows only when `animated`.
void drawShape(DecorationKind kind, double time, bool animated, double globeTime, GraphicsContext& context);

// The same picture in parts, for pictures kept as images: the part that never moves by itself (a
// globe's snow at rest), the turn of a rocking boat, and what moves over the still part (a
// candle's flame, cocoa's steam). A shaken globe has no still part.
void drawStillShape(DecorationKind kind, GraphicsContext& context);
double rocking(DecorationKind kind, double time, bool animated);
void drawShapeMotion(DecorationKind kind, double time, bool animated, GraphicsContext& context);

}  // namespace DecorationArtwork

}  // namespace quill
