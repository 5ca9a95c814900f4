#include "platform/gfx/PixelRaster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/gfx/PixelBlend.h"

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

// floor and ceil of a value already known to lie well inside the int range, without a call into
// the maths library.
inline int floorOf(double v) {
    const int i = static_cast<int>(v);
    return v < i ? i - 1 : i;
}
inline int ceilOf(double v) {
    const int i = static_cast<int>(v);
    return v > i ? i + 1 : i;
}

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

// Calls f(from, to) for each run of writable pixels of row y within [first, last).
template <class F>
void forEachRun(const PixelSurface& s, int y, int first, int last, F&& f) {
    if (first >= last) return;
    if (s.mask == nullptr) {
        f(first, last);
        return;
    }
    const int tile = std::max(s.maskTile, 1);
    const unsigned char* marks = s.mask + static_cast<std::ptrdiff_t>(y / tile) * s.maskColumns;
    for (int x = first; x < last;) {
        int end = (x / tile + 1) * tile;
        if (!marks[x / tile]) {
            x = end;
            continue;
        }
        while (end < last && marks[end / tile]) end += tile;
        end = std::min(end, last);
        f(x, end);
        x = end;
    }
}

// Source-over of `full` at each pixel's coverage, as overPacked(pixel, scaledPacked(full, c)) gives
// it: four pixels at a time where the processor allows, to the same values.
void overCovered(std::uint32_t* pixels, const unsigned char* cover, int count, std::uint32_t full) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi16(128);
    const __m128i most = _mm_set1_epi16(255);
    const __m128i source = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(full)), zero);
    const __m128i sources = _mm_unpacklo_epi64(source, source);
    // x / 255 rounded in each 16-bit lane, as div255.
    const auto div255 = [&](__m128i x) {
        x = _mm_add_epi16(x, half);
        return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
    };
    const auto blend = [&](__m128i covers, __m128i destination) {
        const __m128i s = div255(_mm_mullo_epi16(sources, covers));
        const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xff), 0xff);
        return _mm_add_epi16(s, div255(_mm_mullo_epi16(destination, _mm_sub_epi16(most, alpha))));
    };
    for (; i + 4 <= count; i += 4) {
        std::uint32_t four;
        std::memcpy(&four, cover + i, sizeof four);
        if (four == 0) continue;
        const __m128i c = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(four)), zero);
        const __m128i pairs = _mm_unpacklo_epi16(c, c);
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + i));
        const __m128i low = blend(_mm_unpacklo_epi32(pairs, pairs), _mm_unpacklo_epi8(d, zero));
        const __m128i high = blend(_mm_unpackhi_epi32(pairs, pairs), _mm_unpackhi_epi8(d, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + i), _mm_packus_epi16(low, high));
    }
#endif
    for (; i < count; ++i) {
        const std::uint32_t c = cover[i];
        if (c != 0) overPacked(pixels[i], c == 255 ? full : scaledPacked(full, c));
    }
}

}  // namespace

bool writable(const PixelSurface& s, const Rect& rect) {
    if (!rect.isFinite()) return false;
    int x0, y0, x1, y1;
    if (!pixelSpan(s, rect.minX() + s.dx, rect.minY() + s.dy, rect.maxX() + s.dx, rect.maxY() + s.dy, x0, y0, x1, y1)) {
        return false;
    }
    if (s.mask == nullptr) return true;
    const int tile = std::max(s.maskTile, 1);
    for (int row = y0 / tile; row <= (y1 - 1) / tile; ++row) {
        const unsigned char* marks = s.mask + static_cast<std::ptrdiff_t>(row) * s.maskColumns;
        for (int column = x0 / tile; column <= (x1 - 1) / tile; ++column) {
            if (marks[column]) return true;
        }
    }
    return false;
}

void clear(const PixelSurface& s, int x0, int y0, int x1, int y1) {
    if (s.bits == nullptr) return;
    x0 = std::max(x0, s.x0);
    y0 = std::max(y0, s.y0);
    x1 = std::min(x1, s.x1);
    y1 = std::min(y1, s.y1);
    if (x0 >= x1 || y0 >= y1) return;
    for (int y = y0; y < y1; ++y) {
        forEachRun(s, y, x0, x1, [&](int from, int to) {
            std::memset(s.bits + y * s.stride + from, 0, static_cast<std::size_t>(to - from) * sizeof(std::uint32_t));
        });
    }
}

void fillEllipse(const PixelSurface& s, const AffineTransform& map, const Rgba& color) {
    Paint paint;
    if (!preparePaint(s, color, paint)) return;
    const double a = map.a, b = map.b, c = map.c, d = map.d;
    const double ox = map.tx + s.dx, oy = map.ty + s.dy;
    for (double v : {a, b, c, d, ox, oy}) {
        if (!std::isfinite(v)) return;
    }
    const double det = a * d - b * c;
    if (!(std::abs(det) > 1e-12)) return;
    // Pixels to the unit disc's space.
    const double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    const double ex = std::sqrt(a * a + c * c), ey = std::sqrt(b * b + d * d);
    int x0, y0, x1, y1;
    if (!pixelSpan(s, ox - ex, oy - ey, ox + ex, oy + ey, x0, y0, x1, y1)) return;
    // Each pixel row is cut into a few scanlines; on each the ellipse covers one run of x, found
    // exactly, and a pixel's coverage is the mean of the runs' overlaps with it.
    static constexpr int scanlines = 4;
    // Along a scanline at height py from the centre, |q|^2 = qa px^2 + qb(py) px + qc(py).
    const double qa = ia * ia + ib * ib;
    const double qbPerY = 2 * (ia * ic + ib * id);
    const double qcPerY2 = ic * ic + id * id;
    const double half = 0.5 / qa;
    const std::uint32_t full = packed(source(paint, 1));
    for (int y = y0; y < y1; ++y) {
        std::array<double, scanlines> left, right;
        double lo = std::numeric_limits<double>::infinity(), hi = -lo;
        // The run every scanline covers: pixels inside it are covered whole.
        double solidLo = -lo, solidHi = lo;
        for (int k = 0; k < scanlines; ++k) {
            const double py = y + (k + 0.5) / scanlines - oy;
            const double qb = qbPerY * py;
            const double disc = qb * qb - 4 * qa * (qcPerY2 * py * py - 1);
            if (!(disc > 0)) {
                left[k] = right[k] = 0;
                solidLo = 1, solidHi = 0;
                continue;
            }
            const double root = std::sqrt(disc);
            left[k] = (-qb - root) * half + ox;
            right[k] = (-qb + root) * half + ox;
            lo = std::min(lo, left[k]);
            hi = std::max(hi, right[k]);
            solidLo = std::max(solidLo, left[k]);
            solidHi = std::min(solidHi, right[k]);
        }
        if (!(lo < hi)) continue;
        // Bounded by the writable columns first (a NaN takes the bound), so the conversions are safe.
        const int first = std::clamp(floorOf(std::max(x0 - 1.0, lo)), x0, x1);
        const int last = std::clamp(ceilOf(std::min(x1 + 1.0, hi)), x0, x1);
        int solidFirst = last, solidLast = last;
        if (solidLo < solidHi) {
            solidFirst = std::clamp(ceilOf(std::max(x0 - 1.0, solidLo)), first, last);
            solidLast = std::clamp(floorOf(std::min(x1 + 1.0, solidHi)), solidFirst, last);
        }
        std::uint32_t* row = s.bits + y * s.stride;
        forEachRun(s, y, first, last, [&](int from, int to) {
            for (int x = from; x < to; ++x) {
                if (x >= solidFirst && x < solidLast) {
                    overPacked(row[x], full);
                    continue;
                }
                double covered = 0;
                for (int k = 0; k < scanlines; ++k) {
                    covered += std::max(std::min(right[k], x + 1.0) - std::max(left[k], static_cast<double>(x)), 0.0);
                }
                const auto level =
                    static_cast<std::uint32_t>(std::min(covered, 1.0 * scanlines) * (255.0 / scanlines) + 0.5);
                if (level > 0) overPacked(row[x], scaledPacked(full, level));
            }
        });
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
    const std::uint32_t full = packed(source(paint, 1));
    // A pixel is covered only when its centre lies within half + 0.5 of some point of the
    // segment: a row needs only the columns within `reach` of the part of the segment that comes
    // within `reach` of the row, not the whole box (a slanted arm fills a third of its box).
    const double reach = half + 1;
    for (int y = y0; y < y1; ++y) {
        std::uint32_t* row = s.bits + y * s.stride;
        const double cy = y + 0.5;
        int first = x0, last = x1;
        if (vy != 0) {
            double t0 = (cy - reach - p.y) / vy, t1 = (cy + reach - p.y) / vy;
            if (t0 > t1) std::swap(t0, t1);
            t0 = std::max(t0, 0.0);
            t1 = std::min(t1, 1.0);
            if (!(t0 <= t1)) continue;
            const double xa = p.x + t0 * vx, xb = p.x + t1 * vx;
            // Bounded by the box first, so the conversions are safe.
            first = std::max(first, floorOf(std::clamp(std::min(xa, xb) - reach, x0 - 1.0, x1 + 1.0)));
            last = std::min(last, ceilOf(std::clamp(std::max(xa, xb) + reach, x0 - 1.0, x1 + 1.0)));
        }
        forEachRun(s, y, first, last, [&](int from, int to) {
            for (int x = from; x < to; ++x) {
                const double cx = x + 0.5;
                double t = length2 > 0 ? ((cx - p.x) * vx + (cy - p.y) * vy) / length2 : 0;
                t = std::clamp(t, 0.0, 1.0);
                const double ex = cx - (p.x + t * vx), ey = cy - (p.y + t * vy);
                const double distance = std::sqrt(ex * ex + ey * ey);
                // The part of a pixel-wide window around the centre that the band of the line covers.
                const double coverage = std::min(distance + 0.5, half) - std::max(distance - 0.5, -half);
                const auto level = static_cast<std::uint32_t>(std::clamp(coverage, 0.0, 1.0) * 255 + 0.5);
                if (level > 0) overPacked(row[x], scaledPacked(full, level));
            }
        });
    }
}

CoverageMask recordCoverage(int reach, const std::function<void(const PixelSurface&)>& draw) {
    CoverageMask mask;
    reach = std::clamp(reach, 0, 256);
    const int side = 2 * reach + 1;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(side) * static_cast<std::size_t>(side), 0);
    PixelSurface scratch;
    scratch.bits = pixels.data();
    scratch.stride = side;
    scratch.x1 = side;
    scratch.y1 = side;
    scratch.dx = reach;
    scratch.dy = reach;
    draw(scratch);
    // Kept to the pixels actually covered.
    int x0 = side, y0 = side, x1 = 0, y1 = 0;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            if ((pixels[static_cast<std::size_t>(y * side + x)] >> 24) == 0) continue;
            x0 = std::min(x0, x);
            y0 = std::min(y0, y);
            x1 = std::max(x1, x + 1);
            y1 = std::max(y1, y + 1);
        }
    }
    if (x0 >= x1) return mask;
    mask.left = x0 - reach;
    mask.top = y0 - reach;
    mask.width = x1 - x0;
    mask.height = y1 - y0;
    mask.coverage.resize(static_cast<std::size_t>(mask.width) * static_cast<std::size_t>(mask.height));
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            mask.coverage[static_cast<std::size_t>((y - y0) * mask.width + (x - x0))] =
                static_cast<unsigned char>(pixels[static_cast<std::size_t>(y * side + x)] >> 24);
        }
    }
    return mask;
}

void fillMask(const PixelSurface& s, const CoverageMask& mask, int x, int y, const Rgba& color) {
    Paint paint;
    if (!preparePaint(s, color, paint) || mask.width <= 0 || mask.height <= 0) return;
    const int left = x + mask.left, top = y + mask.top;
    const int x0 = std::max(left, s.x0), x1 = std::min(left + mask.width, s.x1);
    const int y0 = std::max(top, s.y0), y1 = std::min(top + mask.height, s.y1);
    if (x0 >= x1 || y0 >= y1) return;
    const std::uint32_t full = packed(source(paint, 1));
    const auto run = [full](std::uint32_t* pixels, const unsigned char* cover, int count) {
        overCovered(pixels, cover, count, full);
    };
    for (int py = y0; py < y1; ++py) {
        std::uint32_t* row = s.bits + py * s.stride;
        const unsigned char* cover = mask.coverage.data() + static_cast<std::ptrdiff_t>(py - top) * mask.width - left;
        if (s.mask == nullptr) {
            run(row + x0, cover + x0, x1 - x0);
            continue;
        }
        forEachRun(s, py, x0, x1, [&](int from, int to) { run(row + from, cover + from, to - from); });
    }
}

}  // namespace PixelRaster

}  // namespace quill
