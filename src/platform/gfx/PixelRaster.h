#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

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

// How much of each pixel a shape covers, one byte a pixel (0...255), placed relative to an anchor
// pixel: drawn once, then blended wherever the same shape lands again at the same sub-pixel place.
struct CoverageMask {
    // The first pixel's offset from the anchor pixel.
    int left = 0, top = 0;
    int width = 0, height = 0;
    std::vector<unsigned char> coverage;
};

namespace PixelRaster {

// Some pixel that the user-space rectangle touches is writable (in the writable part and, with a
// tile mask, in a marked tile).
bool writable(const PixelSurface& surface, const Rect& rect);

// Makes the pixels of [x0, x1) x [y0, y1) inside the writable part transparent.
void clear(const PixelSurface& surface, int x0, int y0, int x1, int y1);

// Paints the unit disc mapped by `map` (user space, before the surface's translation), blended
// over what is there, with antialiased edges.
void fillEllipse(const PixelSurface& surface, const AffineTransform& map, const Rgba& color);

// Paints the line from `from` to `to` mapped by `map`, `width` wide in user space, with round caps.
void strokeLine(const PixelSurface& surface, const AffineTransform& map, Point from, Point to, double width,
                const Rgba& color);

// The coverage `draw` leaves when it paints opaque white onto a blank surface whose anchor pixel
// spans user space [0, 1) x [0, 1); what lies more than `reach` pixels from the anchor is lost.
CoverageMask recordCoverage(int reach, const std::function<void(const PixelSurface&)>& draw);

// Blends `color` over the pixels the mask covers, its anchor at pixel (x, y) of the surface.
void fillMask(const PixelSurface& surface, const CoverageMask& mask, int x, int y, const Rgba& color);

}  // namespace PixelRaster

}  // namespace quill
