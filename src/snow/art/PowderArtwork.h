#pragma once

#include <QImage>

#include "platform/core/Geometry.h"

namespace quill {

class GraphicsContext;
struct PowderSpill;

// Loose, airy powder: soft powder blown off a bed and snow shed from a dragged window, stamped
// from small pre-rendered puffs placed by a hash of the spill's origin, so a spill looks the same
// on every frame and in every canvas without stored state.
namespace PowderArtwork {

// The four 64 × 64 puffs (premultiplied red, green, blue, alpha bytes), made once per process.
// A sprite that could not be made is a null image.
const QImage& white();
const QImage& shade();
const QImage& dragWhite();
const QImage& dragShade();

// Draws a soft or dragged spill in flight; any other spill goes to SnowArtwork::drawSpill.
void draw(const PowderSpill& spill, GraphicsContext& context);
// Where `draw` may paint a soft or dragged spill: its clumps spread with age and drag energy, and
// the burst where it touched down.
Rect bounds(const PowderSpill& spill);

}  // namespace PowderArtwork

}  // namespace quill
