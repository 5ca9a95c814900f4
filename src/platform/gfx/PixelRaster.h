#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/core/Color.h"
#include "platform/core/Geometry.h"

namespace quill {

// An affine map (x, y) -> (a x + c y + tx, b x + d y + ty).
struct AffineTransform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    bool operator==(const AffineTransform&) const = default;
    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
};

// `inner` applied first, then `outer`.
AffineTransform then(const AffineTransform& outer, const AffineTransform& inner);

// The pixels of a premultiplied 32-bit ARGB image (0xAARRGGBB), written directly. A snow layer
// draws hundreds of shapes a few pixels across each frame; through the painter most of their cost
// is set-up, so they are rasterized here instead.
struct PixelSurface {
    std::uint32_t* bits = nullptr;
    // Pixels from one row to the next.
    std::ptrdiff_t stride = 0;
    // The writable pixels: [x0, x1) x [y0, y1).
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // User space to pixels: a translation.
    double dx = 0, dy = 0;
    // Multiplies every colour's alpha.
    double alpha = 1;
    // When set, only pixels of marked tiles are written as well: one byte a tile of
    // maskTile x maskTile pixels, row by row, maskColumns to a row, tile (0, 0) at pixel (0, 0).
    const unsigned char* mask = nullptr;
    int maskTile = 1;
    int maskColumns = 0;
};

namespace PixelRaster {

// Makes the pixels of [x0, x1) x [y0, y1) inside the writable part transparent.
void clear(const PixelSurface& surface, int x0, int y0, int x1, int y1);

// Paints the unit disc mapped by `map` (user space, before the surface's translation), blended
// over what is there, with antialiased edges.
void fillEllipse(const PixelSurface& surface, const AffineTransform& map, const Rgba& color);

// Paints the line from `from` to `to` mapped by `map`, `width` wide in user space, with round caps.
void strokeLine(const PixelSurface& surface, const AffineTransform& map, Point from, Point to, double width,
                const Rgba& color);

}  // namespace PixelRaster

}  // namespace quill
