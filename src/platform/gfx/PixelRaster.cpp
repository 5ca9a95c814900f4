#include "platform/gfx/PixelRaster.h"

#include "platform/gfx/PixelBlend.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace quill {

AffineTransform then(const AffineTransform& outer, const AffineTransform& inner) {
    return {inner.a * outer.a + inner.b * outer.c,
            inner.a * outer.b + inner.b * outer.d,
            inner.c * outer.a + inner.d * outer.c,
            inner.c * outer.b + inner.d * outer.d,
            inner.tx * outer.a + inner.ty * outer.c + outer.tx,
            inner.tx * outer.b + inner.ty * outer.d + outer.ty};
}

namespace PixelRaster {

namespace {

// The pixels a box of device coordinates touches, inside the writable part; false when none.
bool pixelSpan(const PixelSurface& s, double minX, double minY, double maxX, double maxY, int& x0, int& y0, int& x1,
               int& y1) {
    if (!(minX < maxX) || !(minY < maxY)) return false;
    x0 = static_cast<int>(clampToInteger(std::floor(minX), s.x0, s.x1));
    y0 = static_cast<int>(clampToInteger(std::floor(minY), s.y0, s.y1));
    x1 = static_cast<int>(clampToInteger(std::ceil(maxX), s.x0, s.x1));
    y1 = static_cast<int>(clampToInteger(std::ceil(maxY), s.y0, s.y1));
    return x0 < x1 && y0 < y1;
}

}  // namespace

void clear(const PixelSurface& s, int x0, int y0, int x1, int y1) {
    if (s.bits == nullptr) return;
    x0 = std::max(x0, s.x0);
    y0 = std::max(y0, s.y0);
    x1 = std::min(x1, s.x1);
    y1 = std::min(y1, s.y1);
    if (x0 >= x1 || y0 >= y1) return;
    for (int y = y0; y < y1; ++y) {
        std::memset(s.bits + y * s.stride + x0, 0, static_cast<std::size_t>(x1 - x0) * sizeof(std::uint32_t));
    }
}

void fillEllipse(const PixelSurface& s, const AffineTransform& map, const Rgba& color) {
    Paint paint;
    if (!preparePaint(s, color, paint)) return;
    const double a = map.a, b = map.b, c = map.c, d = map.d;
    const double ox = map.tx + s.dx, oy = map.ty + s.dy;
    const double det = a * d - b * c;
    for (double v : {a, b, c, d, ox, oy}) {
        if (!std::isfinite(v)) return;
    }
    if (!(std::abs(det) > 1e-12)) return;
    // Pixels to the unit disc's space.
    const double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    const double ex = std::hypot(a, c), ey = std::hypot(b, d);
    int x0, y0, x1, y1;
    if (!pixelSpan(s, ox - ex - 1, oy - ey - 1, ox + ex + 1, oy + ey + 1, x0, y0, x1, y1)) return;
    // The shortest half-axis: below about a pixel and a half, a linear ramp across the edge would
    // misjudge the coverage, so such ellipses are sampled on a grid instead.
    const double sum = a * a + b * b + c * c + d * d;
    const double largest = std::sqrt((sum + std::sqrt(std::max(sum * sum - 4 * det * det, 0.0))) / 2);
    const double shortest = std::abs(det) / largest;
    const bool sampled = shortest < 1.5;
    const double band = sampled ? 1.5 : 0.5;
    static constexpr int grid = 4;
    for (int y = y0; y < y1; ++y) {
        std::uint32_t* row = s.bits + y * s.stride;
        const double py = y + 0.5 - oy;
        for (int x = x0; x < x1; ++x) {
            const double px = x + 0.5 - ox;
            const double u = ia * px + ic * py;
            const double v = ib * px + id * py;
            const double r = std::sqrt(u * u + v * v);
            double coverage;
            if (r < 1e-9) {
                coverage = sampled ? -1 : 1;
            } else {
                // Distance to the outline in pixels, to first order.
                const double gx = (ia * u + ib * v) / r, gy = (ic * u + id * v) / r;
                const double g = std::sqrt(gx * gx + gy * gy);
                const double distance = (r - 1) / g;
                if (distance >= band) continue;
                coverage = distance <= -band ? 1 : sampled ? -1 : std::clamp(0.5 - distance, 0.0, 1.0);
            }
            if (coverage < 0) {
                int inside = 0;
                for (int j = 0; j < grid; ++j) {
                    const double sy = py + (j + 0.5) / grid - 0.5;
                    for (int i = 0; i < grid; ++i) {
                        const double sx = px + (i + 0.5) / grid - 0.5;
                        const double su = ia * sx + ic * sy;
                        const double sv = ib * sx + id * sy;
                        inside += su * su + sv * sv <= 1;
                    }
                }
                coverage = static_cast<double>(inside) / (grid * grid);
            }
            if (coverage > 0) blend(row[x], paint, coverage);
        }
    }
}

void strokeLine(const PixelSurface& s, const AffineTransform& map, Point from, Point to, double width,
                const Rgba& color) {
    Paint paint;
    if (!preparePaint(s, color, paint) || !(width > 0)) return;
    const AffineTransform device = then({1, 0, 0, 1, s.dx, s.dy}, map);
    const Point p = device.apply(from), q = device.apply(to);
    if (!p.isFinite() || !q.isFinite() || !std::isfinite(width)) return;
    // Half the width across the line once mapped: an affine map scales widths across a direction
    // by its area scale over its length scale along it.
    const double det = std::abs(map.a * map.d - map.b * map.c);
    const double ux = to.x - from.x, uy = to.y - from.y;
    const double along = std::hypot(map.a * ux + map.c * uy, map.b * ux + map.d * uy);
    const double userLength = std::hypot(ux, uy);
    const double half = width / 2 * (along > 1e-12 && userLength > 0 ? det * userLength / along : std::sqrt(det));
    if (!(half > 0) || !std::isfinite(half)) return;
    int x0, y0, x1, y1;
    if (!pixelSpan(s, std::min(p.x, q.x) - half - 1, std::min(p.y, q.y) - half - 1, std::max(p.x, q.x) + half + 1,
                   std::max(p.y, q.y) + half + 1, x0, y0, x1, y1)) {
        return;
    }
    const double vx = q.x - p.x, vy = q.y - p.y;
    const double length2 = vx * vx + vy * vy;
    for (int y = y0; y < y1; ++y) {
        std::uint32_t* row = s.bits + y * s.stride;
        const double cy = y + 0.5;
        for (int x = x0; x < x1; ++x) {
            const double cx = x + 0.5;
            double t = length2 > 0 ? ((cx - p.x) * vx + (cy - p.y) * vy) / length2 : 0;
            t = std::clamp(t, 0.0, 1.0);
            const double distance = std::hypot(cx - (p.x + t * vx), cy - (p.y + t * vy));
            // The part of a pixel-wide window around the centre that the band of the line covers.
            const double coverage = std::min(distance + 0.5, half) - std::max(distance - 0.5, -half);
            if (coverage > 0) blend(row[x], paint, std::min(coverage, 1.0));
        }
    }
}

}  // namespace PixelRaster

}  // namespace quill
