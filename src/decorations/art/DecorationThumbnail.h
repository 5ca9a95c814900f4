#pragma once

#include "decorations/DecorationKind.h"
#include "platform/core/Geometry.h"

namespace quill {

class GraphicsContext;

// Still pictures of a decoration kind for the palette cells and the inspector: the kind's default
// item drawn by the decoration artwork, centred and scaled to fit; the light string as its own
// short sagging wire with five bulbs.
namespace DecorationThumbnail {

// How a kind's default item is placed in a canvas of `size`: scaled by `scale` about the item's
// box centre, which lands on the canvas centre. The box fills 90 % of the tighter of the canvas's
// extents less 4 pt across and 6 pt down.
struct Placement {
    double scale = 1;
    Point boxCenter;  // in item coordinates, anchor at (0, 0)
};
Placement placement(DecorationKind kind, const Size& size);

// Draws the kind still (time 0, no wind, no motion, not selected) into (0, 0, size).
void draw(DecorationKind kind, const Size& size, GraphicsContext& context);

}  // namespace DecorationThumbnail

namespace ChristmasLightsThumbnailArtwork {

// The design box, scaled uniformly to fit and centred.
inline constexpr Size designSize{96, 48};

void draw(GraphicsContext& context, const Size& size);

}  // namespace ChristmasLightsThumbnailArtwork

}  // namespace quill
